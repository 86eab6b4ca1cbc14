#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

struct sqlite3_stmt;

namespace vorn::platform {

using SQLBlob = std::vector<std::uint8_t>;
// One bound value of a type known only at run time, for statements assembled from parts.
using SQLValue = std::variant<std::int64_t, double, std::string>;

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVariant : std::false_type {};
template <class... T>
struct IsVariant<std::variant<T...>> : std::true_type {};
} // namespace detail

// The current row of a running statement, valid until the statement steps again. The getters
// are strict: a value is returned only when its storage class is the one asked for (an integer
// also serves as a real), and anything else throws SQLError (SQLITE_MISMATCH) naming the column.
// Read NULL through std::optional.
class SQLRow {
public:
    explicit SQLRow(sqlite3_stmt* statement) : m_statement(statement) {}

    int columnCount() const;
    std::string columnName(int column) const;
    bool isNull(int column) const;

    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    SQLBlob blob(int column) const;

    // int64_t, other integer types (range checked), bool (0 or 1), double, std::string, SQLBlob,
    // or std::optional of any of them.
    template <class T>
    T get(int column) const {
        if constexpr (detail::IsOptional<T>::value) {
            if (isNull(column)) return std::nullopt;
            return get<typename T::value_type>(column);
        } else if constexpr (std::is_same_v<T, bool>) {
            return boolean(column);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
            return integer(column);
        } else if constexpr (std::is_integral_v<T>) {
            return static_cast<T>(
                integerInRange(column, static_cast<std::int64_t>(std::numeric_limits<T>::min()),
                               static_cast<std::int64_t>(std::numeric_limits<T>::max())));
        } else if constexpr (std::is_floating_point_v<T>) {
            return static_cast<T>(real(column));
        } else if constexpr (std::is_same_v<T, std::string>) {
            return text(column);
        } else {
            static_assert(std::is_same_v<T, SQLBlob>, "no SQL getter for this type");
            return blob(column);
        }
    }

private:
    bool boolean(int column) const;
    std::int64_t integerInRange(int column, std::int64_t lowest, std::int64_t highest) const;
    [[noreturn]] void mismatch(int column, std::string_view wanted) const;

    sqlite3_stmt* m_statement;
};

// One prepared statement. Arguments bind by position; a wrong count throws SQLError
// (SQLITE_RANGE) rather than leaving a placeholder NULL. Used on one thread at a time, like its
// connection.
class SQLStatement {
public:
    explicit SQLStatement(sqlite3_stmt* statement) : m_statement(statement), m_row(statement) {}
    ~SQLStatement();
    SQLStatement(const SQLStatement&) = delete;
    SQLStatement& operator=(const SQLStatement&) = delete;

    // Integers and bool, floating point, text (anything a std::string_view takes), SQLBlob or
    // std::span<const std::uint8_t>, std::nullopt or nullptr for NULL, std::optional of those,
    // SQLValue.
    template <class... Arguments>
    void bind(const Arguments&... arguments) {
        int index = 1;
        (bindOne(index++, arguments, Lifetime::copied), ...);
        checkArgumentCount(static_cast<int>(sizeof...(Arguments)));
    }

    // As bind, without copying text and blobs: for a caller that runs the statement to its end
    // and resets it while the arguments still live.
    template <class... Arguments>
    void bindBorrowed(const Arguments&... arguments) {
        int index = 1;
        (bindOne(index++, arguments, Lifetime::borrowed), ...);
        checkArgumentCount(static_cast<int>(sizeof...(Arguments)));
    }

    // Values of one type for every placeholder in order, for statements whose placeholder
    // count is known only at run time (an IN list). A wrong count throws, as bind() does.
    template <class T>
    void bindList(const std::vector<T>& values) {
        int index = 1;
        for (const auto& value : values) bindOne(index++, value, Lifetime::copied);
        checkArgumentCount(static_cast<int>(values.size()));
    }

    // True when a row is ready in row(); false once the statement has run to its end.
    bool step();
    // Ready to run again, with every argument cleared.
    void reset();

    const SQLRow& row() const { return m_row; }
    std::string_view sql() const;

private:
    enum class Lifetime { copied, borrowed };

    template <class T>
    void bindOne(int index, const T& value, Lifetime lifetime) {
        if constexpr (detail::IsOptional<T>::value) {
            if (value)
                bindOne(index, *value, lifetime);
            else
                bindNull(index);
        } else if constexpr (detail::IsVariant<T>::value) {
            std::visit([&](const auto& held) { bindOne(index, held, lifetime); }, value);
        } else if constexpr (std::is_same_v<T, std::nullopt_t> ||
                             std::is_same_v<T, std::nullptr_t>) {
            bindNull(index);
        } else if constexpr (std::is_integral_v<T>) {
            bindInteger(index, static_cast<std::int64_t>(value));
        } else if constexpr (std::is_floating_point_v<T>) {
            bindReal(index, static_cast<double>(value));
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            bindText(index, std::string_view(value), lifetime);
        } else {
            static_assert(std::is_convertible_v<const T&, std::span<const std::uint8_t>>,
                          "no SQL binding for this type");
            bindBlob(index, std::span<const std::uint8_t>(value), lifetime);
        }
    }

    void bindNull(int index);
    void bindInteger(int index, std::int64_t value);
    void bindReal(int index, double value);
    void bindText(int index, std::string_view value, Lifetime lifetime);
    void bindBlob(int index, std::span<const std::uint8_t> value, Lifetime lifetime);
    void checkArgumentCount(int given) const;
    [[noreturn]] void fail(int resultCode) const;

    sqlite3_stmt* m_statement;
    SQLRow m_row;
};

} // namespace vorn::platform
