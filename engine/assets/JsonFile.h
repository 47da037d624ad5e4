#pragma once
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Reads and parses one JSON file. On failure answers nothing and sets _Error to why (no such file, a
// folder in its place, or the parser's message with its line and column, and for a number that does
// not fit, the field it belongs to). Never throws.
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& _Path, std::string& _Error);

// The same for text already in memory.
std::optional<nlohmann::json> ParseJsonText(const std::string& _Text, std::string& _Error);

// Documents nested deeper than this are refused: no data file needs it, and the recursive steps that
// print and read values must not run out of stack.
inline constexpr int c_MaxJsonDepth = 64;

// One line for a log: the errors of a file joined with "; ".
std::string JoinErrors(const std::vector<std::string>& _Errors);
