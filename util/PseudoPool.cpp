/*
 * Draws random names of a bounded length from a pool, and fills a pool from a JSON file.
 * GetRandomString tries the entries in random order, and Fits judges each by the length
 * Utf16Length gives. A draw leaves the names alone but may add to the mutable list of warned
 * limits, so even const draws on a pool shared between threads need a lock outside.
 */
#include "util/PseudoPool.h"

#include "engine/assets/JsonFile.h"
#include "engine/assets/JsonRecord.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace CustomPackages
{
std::string PseudoPool::GetRandomString(int _minCharacterCount, int _maxCharacterCount) const
{
    const std::string limits = "min:" + std::to_string(_minCharacterCount) + " max:" + std::to_string(_maxCharacterCount);
    // A maximum of -1 means no upper limit and must not count as below the minimum. Equal limits
    // pass this test, yet nothing fits them: 5 and 5 would need a length both above and below 5.
    if (_maxCharacterCount < _minCharacterCount && _maxCharacterCount != -1)
    {
        Log::Warning("Error string size asked with " + limits + " return empty");
        return {};
    }
    // Each candidate is tried at most once, so the answer is uniform over the names that fit.
    std::vector<const std::string*> candidates;
    // Pointers into _strings spare copying every name; they hold because nothing changes that list
    // during the draw.
    candidates.reserve(_strings.size());
    for (const std::string& s : _strings)
        candidates.push_back(&s);
    while (!candidates.empty())
    {
        const int index = Random::Range(0, static_cast<int>(candidates.size()));
        const std::string* candidate = candidates[index];
        candidates.erase(candidates.begin() + index);
        if (Fits(*candidate, _minCharacterCount, _maxCharacterCount))
            return *candidate;
    }
    // A pool where nothing fits answers the same to every later draw: the first one says so.
    if (std::find(m_WarnedLimits.begin(), m_WarnedLimits.end(), std::make_pair(_minCharacterCount, _maxCharacterCount)) ==
        m_WarnedLimits.end())
    {
        // Kept for the exact pair of limits, and still kept after LoadFromFile, which clears only
        // the names.
        m_WarnedLimits.emplace_back(_minCharacterCount, _maxCharacterCount);
        Log::Warning("No string selection found with " + limits + " return empty");
    }
    return {};
}

bool PseudoPool::Fits(std::string_view _Text, int _minCharacterCount, int _maxCharacterCount)
{
    const int length = Utf16Length(_Text);
    // With limits 3 and 6, lengths 4 and 5 fit.
    return length > _minCharacterCount && (_maxCharacterCount == -1 || length < _maxCharacterCount);
}

int PseudoPool::Utf16Length(std::string_view _Utf8)
{
    int units = 0;
    size_t i = 0;
    while (i < _Utf8.size())
    {
        const unsigned char lead = static_cast<unsigned char>(_Utf8[i]);
        // One byte is the fallback for ASCII and for bytes that cannot start a sequence: 0x80 to
        // 0xC1 and anything above 0xF4.
        size_t length = 1;
        if (lead >= 0xF0 && lead <= 0xF4)
            length = 4;
        else if (lead >= 0xE0)
            length = lead <= 0xEF ? 3 : 1;
        else if (lead >= 0xC2)
            length = 2;
        // The size test comes first so that the loop never reads past the end. A text cut off
        // after E2 82 claims three bytes but has two, so each counts as one unit.
        bool wellFormed = length > 1 && i + length <= _Utf8.size();
        for (size_t k = 1; wellFormed && k < length; ++k)
            wellFormed = (static_cast<unsigned char>(_Utf8[i + k]) & 0xC0) == 0x80;
        if (!wellFormed)
            length = 1;
        // Four-byte sequences need a surrogate pair: "a" followed by F0 9F 98 80 is five bytes but
        // three units.
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}

bool PseudoPool::LoadFromFile(const std::string& _Path, PseudoPool& _Pool)
{
    // Cleared before the file is looked at, so a failed load leaves the pool empty, not holding
    // its former names.
    _Pool._strings.clear();
    std::error_code ec;
    if (std::filesystem::is_directory(_Path, ec))
    {
        Log::Error("Name pool \"" + _Path + "\": is a folder, not a file");
        return false;
    }
    std::ifstream file(_Path, std::ios::binary);
    if (!file)
    {
        Log::Error("Name pool \"" + _Path + "\": cannot open the file");
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::string error;
    const std::optional<nlohmann::json> root = ParseJsonText(text.str(), error);
    if (!root)
    {
        Log::Error("Name pool \"" + _Path + "\": not valid JSON: " + error);
        return false;
    }
    // The order matters: operator[] on a const object must not be given a missing key, so contains
    // goes first.
    if (!root->is_object() || !root->contains("_strings") || !(*root)["_strings"].is_array())
    {
        Log::Error("Name pool \"" + _Path + "\": expected an object with a \"_strings\" array");
        return false;
    }
    // Turns false at the first bad entry while the loop goes on: ["Ann", 7, "Bo"] logs
    // _strings[1], keeps two names and answers false.
    bool clean = true;
    const nlohmann::json& strings = (*root)["_strings"];
    for (size_t i = 0; i < strings.size(); ++i)
    {
        if (!strings[i].is_string())
        {
            Log::Error("Name pool \"" + _Path + "\": _strings[" + std::to_string(i) +
                       "] is not a string: " + JsonDetail::Describe(strings[i]));
            clean = false;
            continue;
        }
        _Pool._strings.push_back(strings[i].get<std::string>());
    }
    return clean;
}
} // namespace CustomPackages
