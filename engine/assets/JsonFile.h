#pragma once
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Reads and parses one JSON file. On failure answers nothing and sets _Error to why (no such file,
// or the parser's message with its line and column).
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& _Path, std::string& _Error);

// One line for a log: the errors of a file joined with "; ".
std::string JoinErrors(const std::vector<std::string>& _Errors);
