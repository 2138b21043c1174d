#pragma once

#include "files/patch_text_reader.h"
#include "model/patch_record.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace tonevault::cli {

// One patch as text for people: the name, author and e-mail, the panel's 44
// value texts block by block (one line each, with the block's label and the
// value's hint, so a line diff says which value changed), then the notes.
// Every line is indented by `indent` blanks and ends with a line feed.
std::string recordText(const PatchRecord& rec, int indent = 0);

// One patch for programs: every parameter under its record name with the
// value as stored, then "Name", "Author", "Email" and the 20 "Notes", texts
// converted to UTF-8.
nlohmann::ordered_json recordJson(const PatchRecord& rec);

// What differs between two patches, one line each (without line feeds):
// "DlyTime1: 300 -> 350" with the panel's texts, 'Name: "a" -> "b"' for the
// texts. Bytes the device ignores (fill bytes, characters behind a length)
// are not compared.
std::vector<std::string> recordDifferences(const PatchRecord& a, const PatchRecord& b);

// The lines of a load report under its count: each rejected cell, and how far
// a cut file was read.
void printReport(std::ostream& out, const LoadReport& report);
// The same under a heading "FILE: N failures, N repairs".
void printReport(std::ostream& out, const std::string& file, const LoadReport& report);

} // namespace tonevault::cli
