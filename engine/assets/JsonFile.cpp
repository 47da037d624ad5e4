#include "engine/assets/JsonFile.h"

#include <fstream>
#include <sstream>
#include <system_error>

using nlohmann::json;

namespace
{
// Builds the document as the library's own parser does, and remembers where it is (the field path
// and the nesting), so that an error after the tokens were read, such as a number beyond the range
// of a double, can still name its field.
class TrackingSax
{
public:
    explicit TrackingSax(json& _Root) : m_Dom(_Root, false) {}

    bool null() { return Value() && m_Dom.null(); }
    bool boolean(bool _Value) { return Value() && m_Dom.boolean(_Value); }
    bool number_integer(json::number_integer_t _Value) { return Value() && m_Dom.number_integer(_Value); }
    bool number_unsigned(json::number_unsigned_t _Value) { return Value() && m_Dom.number_unsigned(_Value); }
    bool number_float(json::number_float_t _Value, const json::string_t& _Text)
    {
        return Value() && m_Dom.number_float(_Value, _Text);
    }
    bool string(json::string_t& _Value) { return Value() && m_Dom.string(_Value); }
    bool binary(json::binary_t& _Value) { return Value() && m_Dom.binary(_Value); }

    bool start_object(std::size_t _Size) { return Open(true) && m_Dom.start_object(_Size); }
    bool key(json::string_t& _Key)
    {
        m_Path.back().key = _Key;
        return m_Dom.key(_Key);
    }
    bool end_object() { return Close() && m_Dom.end_object(); }
    bool start_array(std::size_t _Size) { return Open(false) && m_Dom.start_array(_Size); }
    bool end_array() { return Close() && m_Dom.end_array(); }

    bool parse_error(std::size_t _Position, const std::string& _LastToken, const nlohmann::detail::exception& _Error)
    {
        m_Failed = true;
        // The parser stands just past the token it refused; the log points at the token's start.
        m_Position = _Position >= _LastToken.size() ? _Position - _LastToken.size() : 0;
        m_Message = _Error.what();
        // The library's parse errors carry their line and column; the others ("number overflow") do not.
        m_HasPlace = _Error.id >= 101 && _Error.id <= 199;
        return false;
    }

    bool failed() const { return m_Failed; }
    bool tooDeep() const { return m_TooDeep; }
    std::size_t position() const { return m_Position; }
    const std::string& message() const { return m_Message; }
    bool hasPlace() const { return m_HasPlace; }

    // Where the parser stopped, as the log names it: m_Round.m_Colors[2].
    std::string FieldPath() const
    {
        std::string path;
        for (const Level& level : m_Path)
        {
            if (level.isObject && !level.key.empty())
                path += (path.empty() ? "" : ".") + level.key;
            else if (!level.isObject)
                path += "[" + std::to_string(level.index) + "]";
        }
        return path;
    }

private:
    struct Level
    {
        bool isObject = false;
        std::string key;
        std::size_t index = 0;
    };

    // A value has begun at the current place.
    bool Value()
    {
        Advance();
        return true;
    }
    bool Open(bool _IsObject)
    {
        if (static_cast<int>(m_Path.size()) >= c_MaxJsonDepth)
        {
            m_TooDeep = true;
            m_Failed = true;
            return false;
        }
        m_Path.push_back({_IsObject, {}, 0});
        m_ArrayFresh.push_back(true);
        return true;
    }
    bool Close()
    {
        m_Path.pop_back();
        m_ArrayFresh.pop_back();
        Advance();
        return true;
    }
    // Array elements are counted as they come, so the index names the element being read.
    void Advance()
    {
        if (m_Path.empty() || m_Path.back().isObject)
            return;
        if (m_ArrayFresh.back())
            m_ArrayFresh.back() = false;
        else
            ++m_Path.back().index;
    }

    nlohmann::detail::json_sax_dom_parser<json> m_Dom;
    std::vector<Level> m_Path;
    std::vector<bool> m_ArrayFresh;
    bool m_Failed = false;
    bool m_TooDeep = false;
    bool m_HasPlace = false;
    std::size_t m_Position = 0;
    std::string m_Message;
};

// Line and column (both from 1) of a byte offset.
std::string Place(const std::string& _Text, std::size_t _Offset)
{
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < _Offset && i < _Text.size(); ++i)
    {
        if (_Text[i] == '\n')
        {
            ++line;
            column = 1;
        }
        else
            ++column;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string WithoutPrefix(const std::string& _What)
{
    // Drop the library's "[json.exception.parse_error.101] " prefix.
    const size_t start = _What.find("] ");
    return start == std::string::npos ? _What : _What.substr(start + 2);
}
} // namespace

std::optional<json> ParseJsonText(const std::string& _Text, std::string& _Error)
{
    json root;
    TrackingSax sax(root);
    bool parsed = false;
    try
    {
        parsed = json::sax_parse(_Text, &sax);
    }
    catch (const json::exception& _Exception)
    {
        // The tracking parser asks for no exceptions; this is only a last guard.
        _Error = WithoutPrefix(_Exception.what());
        return std::nullopt;
    }
    if (parsed && !sax.failed())
        return root;
    const std::string field = sax.FieldPath();
    const std::string inField = field.empty() ? "" : ", in field " + field;
    if (sax.tooDeep())
        _Error = "nested deeper than " + std::to_string(c_MaxJsonDepth) + " levels at " + Place(_Text, sax.position()) +
                 inField;
    else if (sax.hasPlace())
        _Error = WithoutPrefix(sax.message());
    else if (!sax.message().empty())
        _Error = WithoutPrefix(sax.message()) + " at " + Place(_Text, sax.position()) + inField;
    else
        _Error = "not valid JSON";
    return std::nullopt;
}

std::optional<json> ReadJsonFile(const std::filesystem::path& _Path, std::string& _Error)
{
    std::error_code ec;
    // A folder opens as a stream on Linux and then reads as empty text, which would pass for a parse error.
    if (std::filesystem::is_directory(_Path, ec))
    {
        _Error = "is a folder, not a file";
        return std::nullopt;
    }
    std::ifstream in(_Path, std::ios::binary);
    if (!in)
    {
        _Error = std::filesystem::exists(_Path, ec) ? "cannot read the file" : "no such file";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad())
    {
        _Error = "cannot read the file";
        return std::nullopt;
    }
    return ParseJsonText(text.str(), _Error);
}

std::string JoinErrors(const std::vector<std::string>& _Errors)
{
    std::string joined;
    for (const std::string& error : _Errors)
        joined += (joined.empty() ? "" : "; ") + error;
    return joined;
}
