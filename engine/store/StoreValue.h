#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct sqlite3_stmt;

// One stored value as SQLite holds it. The game writes only whole numbers and text; reals, blobs and
// nulls come from files edited or damaged outside the game, and a read converts them only when nothing
// is lost.
struct StoreValue
{
    enum class Type
    {
        Integer,
        Real,
        Text,
        Blob,
        Null,
    };

    Type type = Type::Null;
    int64_t integer = 0;
    double real = 0.0;
    // The text, or a blob's bytes.
    std::string bytes;

    static StoreValue Int(int64_t _Value);
    static StoreValue Text(std::string _Text);
    static StoreValue FromColumn(sqlite3_stmt* _Statement, int _Column);
    // Binds without copying: the value must outlive the statement's step.
    void Bind(sqlite3_stmt* _Statement, int _Index) const;

    // The value as a 32-bit int: an integer in range, a real or a text that is exactly such a whole number.
    std::optional<int> ToInt() const;
    // Only text reads as text: a number where a name belongs says the file was edited.
    std::optional<std::string> ToText() const;
    // Whether a progress store may hold it: a whole number, text, or a real that a read can still convert.
    bool IsSane() const;
    // For log lines: "integer 12", "text '1700'", "a blob of 3 bytes"; long text is cut.
    std::string Describe() const;

    bool operator==(const StoreValue&) const = default;
};

// Text from a store file as a log line shows it: in quotes, control bytes escaped, long text cut. Keys and
// values come from files edited or damaged outside the game.
std::string QuotedForLog(const std::string& _Text);
