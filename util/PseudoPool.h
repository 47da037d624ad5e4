#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace CustomPackages
{
// A data asset of candidate player names.
class PseudoPool
{
public:
    std::vector<std::string> _strings;

    // The bots' name pool, under the resources folder.
    static constexpr const char* c_DefaultPoolPath = "PseudoPools/DefaultPseudoPool";

    // Lets the generic resource loader read the asset too.
    template <class V>
    void Fields(V& _V)
    {
        _V("_strings", _strings);
    }

    // A name drawn uniformly from those whose length is above _minCharacterCount and, unless
    // _maxCharacterCount is -1, below it (both bounds exclusive); empty, with a warning, when none fits
    // (once a pool for the same limits: a bot drawing again and again must not flood the log).
    std::string GetRandomString(int _minCharacterCount, int _maxCharacterCount) const;

    // The length test of GetRandomString, in UTF-16 code units.
    static bool Fits(std::string_view _Text, int _minCharacterCount, int _maxCharacterCount);
    // Length of UTF-8 text in UTF-16 code units: 2 for a character outside the Basic Multilingual Plane,
    // 1 for any other character and for every byte of a malformed sequence.
    static int Utf16Length(std::string_view _Utf8);

    // Reads {"_strings": ["...", ...]} into _Pool. Problems are logged with the file's name; the good
    // entries are kept and false is answered.
    static bool LoadFromFile(const std::string& _Path, PseudoPool& _Pool);

private:
    // The limits that found nothing and were warned about.
    mutable std::vector<std::pair<int, int>> m_WarnedLimits;
};
} // namespace CustomPackages
