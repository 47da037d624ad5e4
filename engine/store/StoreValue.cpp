/*
 * Holds one SQLite value in its own storage type and carries it between statements, integers and
 * log lines. FromColumn reads a value and Bind writes it back with the same type, so a row can be
 * copied without conversion. ToInt and ToText are the strict ways out and answer with nothing
 * rather than an approximation. Describe and QuotedForLog make values printable, in short form,
 * for the messages of the store code.
 */
#include "engine/store/StoreValue.h"

#include <sqlite3.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <sstream>

namespace
{
// A log line names the value, not a whole hand-pasted file.
constexpr size_t c_DescribedTextLength = 60;

// The range is tested before the cast, because converting a double outside int's range is
// undefined. 1700.0 gives 1700, while 0.5, 3e9 and infinity give nothing.
std::optional<int> IntFromWhole(double _Value)
{
    if (!std::isfinite(_Value) || std::trunc(_Value) != _Value || _Value < INT_MIN || _Value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(_Value);
}

std::optional<int> IntFromText(const std::string& _Text)
{
    const char* begin = _Text.data();
    const char* end = begin + _Text.size();
    // std::from_chars accepts a minus sign but no plus, so a leading one is stepped over by hand.
    // An empty text or a lone "+" leaves nothing to parse.
    if (begin != end && *begin == '+')
        ++begin;
    if (begin == end)
        return std::nullopt;
    int64_t whole = 0;
    const auto [wholeEnd, wholeError] = std::from_chars(begin, end, whole);
    // The number must use up the whole text, so "12abc" fails here and again as a double. Digits
    // too long even for int64_t also go on to the second attempt, where the range test turns them
    // down.
    if (wholeError == std::errc() && wholeEnd == end)
    {
        if (whole < INT_MIN || whole > INT_MAX)
            return std::nullopt;
        return static_cast<int>(whole);
    }
    // "1700.0" or "1.7e3": still exactly a whole number.
    double real = 0.0;
    // For "1.7e3" the integer parse stops at the dot; this one reads 1700.0 to the end. It also
    // accepts "inf" and "nan", which IntFromWhole rejects.
    const auto [realEnd, realError] = std::from_chars(begin, end, real);
    if (realError != std::errc() || realEnd != end)
        return std::nullopt;
    return IntFromWhole(real);
}
} // namespace

StoreValue StoreValue::Int(int64_t _Value)
{
    StoreValue value;
    value.type = Type::Integer;
    value.integer = _Value;
    return value;
}

StoreValue StoreValue::Text(std::string _Text)
{
    StoreValue value;
    value.type = Type::Text;
    value.bytes = std::move(_Text);
    return value;
}

StoreValue StoreValue::FromColumn(sqlite3_stmt* _Statement, int _Column)
{
    StoreValue value;
    // The type is asked before any value is fetched, since a fetch may convert the column and
    // leave its type undefined.
    switch (sqlite3_column_type(_Statement, _Column))
    {
    case SQLITE_INTEGER:
        value.type = Type::Integer;
        value.integer = sqlite3_column_int64(_Statement, _Column);
        break;
    case SQLITE_FLOAT:
        value.type = Type::Real;
        value.real = sqlite3_column_double(_Statement, _Column);
        break;
    case SQLITE_TEXT:
    {
        value.type = Type::Text;
        const unsigned char* text = sqlite3_column_text(_Statement, _Column);
        // The pointer can be null when SQLite runs out of memory. The length comes from
        // sqlite3_column_bytes, so a zero byte inside the text does not cut it short.
        if (text != nullptr)
            value.bytes.assign(reinterpret_cast<const char*>(text),
                               static_cast<size_t>(sqlite3_column_bytes(_Statement, _Column)));
        break;
    }
    case SQLITE_BLOB:
    {
        value.type = Type::Blob;
        const void* blob = sqlite3_column_blob(_Statement, _Column);
        // A zero-length blob comes back as a null pointer; the bytes then stay unassigned.
        if (blob != nullptr)
            value.bytes.assign(static_cast<const char*>(blob),
                               static_cast<size_t>(sqlite3_column_bytes(_Statement, _Column)));
        break;
    }
    default:
        break;
    }
    return value;
}

void StoreValue::Bind(sqlite3_stmt* _Statement, int _Index) const
{
    // SQLITE_STATIC makes SQLite use the bytes in place: this value must stay alive and unchanged
    // until the statement has run or the parameter is bound anew. _Index counts from 1, unlike the
    // column of FromColumn, which counts from 0.
    switch (type)
    {
    case Type::Integer:
        sqlite3_bind_int64(_Statement, _Index, integer);
        break;
    case Type::Real:
        sqlite3_bind_double(_Statement, _Index, real);
        break;
    case Type::Text:
        sqlite3_bind_text64(_Statement, _Index, bytes.data(), bytes.size(), SQLITE_STATIC, SQLITE_UTF8);
        break;
    case Type::Blob:
        sqlite3_bind_blob64(_Statement, _Index, bytes.data(), bytes.size(), SQLITE_STATIC);
        break;
    case Type::Null:
        sqlite3_bind_null(_Statement, _Index);
        break;
    }
}

std::optional<int> StoreValue::ToInt() const
{
    switch (type)
    {
    case Type::Integer:
        // An integer column holds 64 bits, so 3000000000 gives nothing instead of a wrapped
        // number.
        if (integer < INT_MIN || integer > INT_MAX)
            return std::nullopt;
        return static_cast<int>(integer);
    case Type::Real:
        return IntFromWhole(real);
    case Type::Text:
        return IntFromText(bytes);
    default:
        return std::nullopt;
    }
}

std::optional<std::string> StoreValue::ToText() const
{
    if (type != Type::Text)
        return std::nullopt;
    return bytes;
}

bool StoreValue::IsSane() const
{
    // Null, blobs and infinite or NaN reals fail; ReplaceDamaged leaves such rows out and lists
    // them as lost.
    return type == Type::Integer || type == Type::Text || (type == Type::Real && std::isfinite(real));
}

std::string StoreValue::Describe() const
{
    std::ostringstream out;
    switch (type)
    {
    case Type::Integer:
        out << "integer " << integer;
        break;
    case Type::Real:
        // 17 significant digits tell any two doubles apart, at the price of 0.1 showing as
        // 0.10000000000000001.
        out.precision(17);
        out << "real " << real;
        break;
    case Type::Text:
        out << "text " << QuotedForLog(bytes);
        break;
    case Type::Blob:
        out << "a blob of " << bytes.size() << " bytes";
        break;
    case Type::Null:
        out << "null";
        break;
    }
    return out.str();
}

std::string QuotedForLog(const std::string& _Text)
{
    std::string quoted = "'";
    // The limit counts bytes of the input, not of the output: an escaped byte takes four
    // characters.
    for (size_t i = 0; i < _Text.size() && i < c_DescribedTextLength; ++i)
    {
        // Unsigned, so that UTF-8 bytes from 0x80 up pass through unchanged instead of comparing
        // as negative. A line feed becomes "\x0a" and cannot break the log line.
        const unsigned char c = static_cast<unsigned char>(_Text[i]);
        if (c >= 0x20 && c != 0x7f)
        {
            quoted += static_cast<char>(c);
            continue;
        }
        static const char c_Hex[] = "0123456789abcdef";
        quoted += "\\x";
        quoted += c_Hex[c >> 4];
        quoted += c_Hex[c & 0xf];
    }
    return quoted + (_Text.size() > c_DescribedTextLength ? "...'" : "'");
}
