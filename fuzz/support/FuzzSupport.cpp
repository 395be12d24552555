/*
 * The small pieces every target shares: a byte sum that forces reads, the longest-input setting, a
 * logger that drops everything, and the loader of seed folders. LongestInput and longestInput
 * share one process-wide value, so the declaring constructor must run before the start-up hook
 * reads it.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/support/FuzzReaders.h"

#include "engine/ILogger.h"
#include "engine/os/Printer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fuzz {

uint32_t sum(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    uint32_t s = 0;
    // A running hash: bytes {1, 2} give 0 * 31 + 1 = 1, then 1 * 31 + 2 = 33, wrapping modulo
    // 2^32.
    for (size_t i = 0; i < size; ++i) s = s * 31 + p[i];
    // Keeps the loop from being dropped as dead code.
    asm volatile("" : : "r"(s));
    return s;
}

namespace {

// Zero means no target declared a length; a second declaration overwrites the first.
size_t g_longestInput = 0;

}  // namespace

LongestInput::LongestInput(size_t bytes) { g_longestInput = bytes; }

size_t longestInput() { return g_longestInput; }

namespace {

class SilentLogger : public pravik::ILogger {
public:
    SilentLogger() : ILogger(1) {}
    pravik::ELOG_LEVEL getLogLevel() const override { return pravik::ELL_NONE; }
    void setLogLevel(pravik::ELOG_LEVEL) override {}
    void log(const char*, pravik::ELOG_LEVEL) override {}
    void log(const char*, const char*, pravik::ELOG_LEVEL) override {}
    void log(const wchar_t*, const wchar_t*, pravik::ELOG_LEVEL) override {}
    void log(const wchar_t*, pravik::ELOG_LEVEL) override {}
    void vlogf(pravik::ELOG_LEVEL, const char*, va_list) override {}
};

}  // namespace

void quiet() {
    // Static, so the logger stays valid for as long as Printer points at it.
    static SilentLogger logger;
    pravik::os::Printer::Logger = &logger;
}

}  // namespace fuzz

std::vector<std::pair<std::string, std::string>> fuzz::seedFolder(const char* folder) {
    namespace fs = std::filesystem;
    std::vector<std::pair<std::string, std::string>> files;
    std::error_code error;
    // The error_code form leaves a missing folder empty instead of throwing, so the abort below
    // catches it.
    for (const auto& entry : fs::directory_iterator(fs::path(QUENDRAX_SOURCE_DIR) / "fuzz/seeds" / folder, error)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(entry.path().filename().string(),
                           std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    // A seed folder that went missing would quietly leave the target without its seeds.
    if (files.empty()) std::abort();
    std::sort(files.begin(), files.end());
    return files;
}
