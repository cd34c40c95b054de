// Follows a program's growing output or log file line by line, each line
// stamped with the time it was read.
#pragma once
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace mp_test {

using clock_type = std::chrono::steady_clock;

struct stamped_line {
    clock_type::time_point at;
    std::string text;
};

// Follows a growing file, stamping each complete line as it is read.
class LineFollower {
public:
    explicit LineFollower(std::filesystem::path file) : file_(std::move(file)) {}
    void poll() {
        std::ifstream in(file_, std::ios::binary);
        if (!in) return;
        in.seekg(static_cast<std::streamoff>(offset_));
        std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto now = clock_type::now();
        size_t start = 0;
        for (size_t end; (end = chunk.find('\n', start)) != std::string::npos; start = end + 1)
            lines_.push_back({now, chunk.substr(start, end - start)});
        offset_ += start;
    }
    // Polls every 2 ms until a line matches (true) or the time is up.
    bool wait_for(const std::regex& pattern, int limit_ms, std::smatch* match = nullptr) {
        const auto end = clock_type::now() + std::chrono::milliseconds(limit_ms);
        size_t seen = 0;
        while (clock_type::now() < end) {
            poll();
            for (; seen < lines_.size(); ++seen) {
                std::smatch m;
                if (std::regex_search(lines_[seen].text, m, pattern)) {
                    if (match) *match = m;
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    const std::vector<stamped_line>& lines() const { return lines_; }

private:
    std::filesystem::path file_;
    size_t offset_ = 0;
    std::vector<stamped_line> lines_;
};

}  // namespace mp_test
