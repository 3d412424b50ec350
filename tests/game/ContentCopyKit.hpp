#pragma once
// A private copy of the game's content files in a temporary folder, one of which a test
// edits as JSON before loading the lot, and the check that a broken file is refused.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "TestProcess.hpp"
#include "scenes/ContentError.hpp"
#include "scenes/ContentLoader.hpp"

namespace velmaro::content_test {

class ContentCopy {
public:
    explicit ContentCopy(std::string file) : file_(std::move(file)) {
        namespace fs = std::filesystem;
        static int counter = 0;
        dir_ = fs::temp_directory_path() /
               ("velmaro-content-" + test_process::id() + "-" + std::to_string(++counter));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const auto& entry : fs::directory_iterator(VELMARO_CONTENT_DIR)) {
            if (entry.path().extension() == ".json")
                fs::copy_file(entry.path(), dir_ / entry.path().filename());
        }
    }
    ~ContentCopy() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ContentCopy(const ContentCopy&) = delete;
    ContentCopy& operator=(const ContentCopy&) = delete;

    void edit(const std::function<void(nlohmann::json&)>& change) const {
        std::ifstream in(dir_ / file_);
        nlohmann::json d =
            nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
        change(d);
        std::ofstream(dir_ / file_, std::ios::trunc) << d.dump(2);
    }
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::string file_;
    std::filesystem::path dir_;
};

// One way to break a content file, and what the loader must say about it.
struct Breakage {
    const char* name;
    std::function<void(nlohmann::json&)> change;
    const char* field;
    const char* problem;
};

// Loads the content with `file` broken as `b` says: refused, naming the file, the field and
// the fault.
inline void expect_refused(const std::string& file, const Breakage& b) {
    ContentCopy copy(file);
    copy.edit(b.change);
    try {
        ContentLoader::load(copy.dir());
        ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file(), file);
        EXPECT_EQ(e.field(), b.field);
        EXPECT_THAT(e.problem(), testing::HasSubstr(b.problem));
    }
}

inline nlohmann::json& at(nlohmann::json& d, const std::string& pointer) {
    return d[nlohmann::json::json_pointer(pointer)];
}

}  // namespace velmaro::content_test
