#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// A private assets folder for one fuzzing process (ARENA_ASSETS points at it), with the folders the
// loaders read; made on first use, with the log kept off stderr so that the fuzzer's own output reads.
const std::filesystem::path& FuzzAssets();

// A fresh empty folder of this process, for a store.
const std::filesystem::path& FuzzFolder();

// The fuzzer's bytes as they come, written whole to _Path.
void WriteBytes(const std::filesystem::path& _Path, const uint8_t* _Data, size_t _Size);
