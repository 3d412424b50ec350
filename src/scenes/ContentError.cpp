/*
 * Joins file, field and problem into one message and leaves the field out when it is empty.
 */
#include "scenes/ContentError.hpp"

#include <utility>

namespace velmaro {

namespace {
std::string compose(const std::string& file, const std::string& field, const std::string& problem) {
    std::string message = file + ": ";
    if (!field.empty()) message += field + ": ";
    return message + problem;
}
}  // namespace

// The base class is initialised first, so compose reads the strings before they are moved into the
// members.
ContentError::ContentError(std::string file, std::string field, std::string problem)
    : std::runtime_error(compose(file, field, problem)),
      file_(std::move(file)),
      field_(std::move(field)),
      problem_(std::move(problem)) {}

}  // namespace velmaro
