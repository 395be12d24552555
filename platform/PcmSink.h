#pragma once
// Where a paced output's samples go as it takes them: a WAV file, or a sound device fed in step
// with the writes.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class PcmSink {
public:
    virtual ~PcmSink() = default;
    // (Re)starts with no samples; fragBytes is what one write of the channel brings.
    virtual bool start(int32_t rate, int32_t voices, int32_t fragBytes) = 0;
    virtual bool append(const void* bytes, size_t size) = 0;  // false when the samples are lost
    virtual const std::string& name() const = 0;              // for the one line that says so
};

}  // namespace platform
