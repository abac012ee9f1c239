#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "story/LevelData.h"

namespace gecko {

// One problem of a node template: the JSON pointer of the field and what is wrong.
struct TemplateProblem {
    std::string field;
    std::string message;
};

// The checks gecko-validate runs on a node template: Bezier point counts, enemy kinds,
// end-of-path rules, paths the enemies name, and the ranges the game plays well with.
std::vector<TemplateProblem> CheckNodeTemplate(const NodeStruct& _template);

// The reason an enemy field's value is refused ("" when it is accepted). _field is the
// record's field name ("m_speed", ...).
std::string CheckEnemyValue(const std::string& _field, float _value);

// The template as the shipped files are laid out: two-space indents, vectors and number lists
// on one line, fields in record order, a new line at the end.
std::string WriteNodeTemplateText(const NodeStruct& _template);

// A node template file opened for editing: its record, and what was on disk when it was read,
// so a save can tell whether someone else changed the file since.
class NodeTemplateFile {
public:
    enum class SaveResult { Saved, Invalid, ChangedOnDisk, WriteFailed };

    // Reads the file; false (logged, naming the file) when it cannot be read or parsed.
    bool Open(const std::filesystem::path& _file);
    // Reads the file again, dropping every edit.
    bool Revert() { return Open(m_file); }
    // The file differs from what was read (or was removed).
    bool ChangedOnDisk() const;
    // Checks, then writes the record to a temporary file beside it and renames it over the old
    // one, so a failed write leaves the old file whole. A file changed on disk is not overwritten
    // unless _overwriteChanged. The reason of a refusal is in LastError().
    SaveResult Save(const NodeStruct& _edited, bool _overwriteChanged = false);

    const std::filesystem::path& File() const { return m_file; }
    const NodeStruct& Record() const { return m_record; }
    const std::string& LastError() const { return m_error; }

private:
    std::filesystem::path m_file;
    NodeStruct m_record;
    std::optional<std::string> m_readText;
    std::string m_error;
};

}  // namespace gecko
