#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace gecko {

// One problem in the content: the file, the field (JSON pointer or a short
// description) and what is wrong. A warning is something play survives; the
// validator names it and still passes.
struct ContentProblem {
    std::string file;
    std::string field;
    std::string message;
    bool warning = false;
    std::string Text() const { return (warning ? "warning: " : "") + file + ": " + field + ": " + message; }
};

// Checks every data file under a resource root with the game's own readers
// and the consistency the game relies on (templates and sprites exist, links
// resolve, one end node per stage, stage numbers 1..n, art on configured
// layers, configured backgrounds), the course of every stage and the motion of
// every template.
std::vector<ContentProblem> ValidateContent(const std::filesystem::path& root);

class LogCapture;
// The errors and warnings a game reader logged about a file (named `_fileKey` in the
// messages), as problems shown under `_shown`: "<pointer>: <why>" splits into field and message.
std::vector<ContentProblem> LoggedProblems(const LogCapture& _cap, const std::string& _fileKey, const std::string& _shown);

}  // namespace gecko
