#pragma once
// A content file that cannot be used: which file, which field (a JSON path such as
// levels[7].pickingPosition, empty for the file as a whole) and what is wrong with it.

#include <stdexcept>
#include <string>

namespace velmaro {

class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string field, std::string problem);

    const std::string& file() const { return file_; }
    const std::string& field() const { return field_; }
    const std::string& problem() const { return problem_; }

private:
    std::string file_;
    std::string field_;
    std::string problem_;
};

}  // namespace velmaro
