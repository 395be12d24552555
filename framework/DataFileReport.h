// The one line on the error output that a data file the game refuses or cannot read earns, named
// as the data folder names it ("2/font01.bsprite: ..."); an archive member is named with its
// archive ("3.bar: 3/sfx_x.wav: ..."). Each name is reported once a run, however often it is
// tried. Main thread only.
#pragma once

#include <string>

void ReportDataFile(const std::string& name, const std::string& why);
void ForgetReportedDataFiles();  // each name may be reported again (for tests)
