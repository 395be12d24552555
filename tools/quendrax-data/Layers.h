#pragma once
// The 38 UI layout layers of pack "14".

#include "DataFolder.h"

#include "tools/formats/LayoutLayerWriter.h"

#include <vector>

namespace qdata {

void addLayers(DataFolder& folder);
// The elements of a layout layer as the builder writes them.
std::vector<formats::layers::Element> layoutLayer(int layer);

}  // namespace qdata
