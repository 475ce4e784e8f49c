/*
 * Turns a libpq connection, written as keyword = value pairs or as a URI, into one multimap of
 * settings, and carries a store address between that text, the settings file and the command line.
 * connectionSettings picks the parser by the text's prefix, and both the password check and the
 * description for people work from the map it returns. A PostgreSQL address passes checkNoPassword
 * before it is returned to a caller or written to the file. Nothing here opens a connection or
 * keeps state between calls.
 */
#include "program/store_settings.h"

#include <fmt/format.h>

#include <cctype>
#include <vector>

#include "platform/ini_file.h"
#include "platform/text.h"

namespace norvane::program {
namespace {

using Settings = std::multimap<std::string, std::string, std::less<>>;

// Must stay in lower case: uriPrefix lowers the text, not these entries, before it compares them.
constexpr std::string_view kUriPrefixes[] = {"postgresql://", "postgres://"};

// The cast matters for bytes above 127: where char is signed they are negative, and std::isspace
// is undefined for such values.
bool isBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view uriPrefix(std::string_view conninfo) {
    for (std::string_view prefix : kUriPrefixes)
        if (conninfo.size() >= prefix.size() &&
            lowered(conninfo.substr(0, prefix.size())) == prefix)
            return conninfo.substr(0, prefix.size());
    return {};
}

// Whether libpq would read the text as a connection string of its own rather than a name.
bool isConnectionString(std::string_view text) {
    return !uriPrefix(text).empty() || text.find('=') != std::string_view::npos;
}

// Gives 0 to 15, or -1 for anything else, which the caller must test before it combines two
// digits.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Turns each %XX into one byte: in "a%2Fb" the digits give 2 * 16 + 15 = 47, which is "/". A "+"
// is left as it is.
Result<std::string> percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text. For "a%2" the size is 3 and i is 1, so i + 2
        // reaches the end and the text is refused before text[i + 2] is read.
        if (i + 2 >= text.size())
            return Status::invalid(
                fmt::format("The connection has an incomplete escape \"{}\".", text.substr(i)));
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return Status::invalid(
                fmt::format("The connection has a bad escape \"{}\".", text.substr(i, 3)));
        // A zero byte would cut the value short wherever it is later read as a C string.
        if (high == 0 && low == 0)
            return Status::invalid("The connection has an escaped zero byte (%00).");
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// keyword = value pairs, as libpq reads them: blanks around "=" optional; a value in single
// quotation marks may hold blanks; a backslash takes the next character as it is.
Result<Settings> keywordSettings(std::string_view text) {
    Settings settings;
    std::size_t i = 0;
    const std::size_t n = text.size();
    // Each round takes one pair. Blanks are skipped before the end is tested, so trailing blanks
    // end the loop cleanly and an empty text gives an empty map, not an error.
    while (true) {
        while (i < n && isBlank(text[i])) ++i;
        if (i == n) break;
        const std::size_t start = i;
        while (i < n && !isBlank(text[i]) && text[i] != '=') ++i;
        std::string keyword(text.substr(start, i - start));
        while (i < n && isBlank(text[i])) ++i;
        if (i == n || text[i] != '=')
            return Status::invalid(
                fmt::format("The connection has \"{}\" without \"=\" and a value.", keyword));
        // Reached only when "=" is the first thing found, as in "=db1", since the scan above stops
        // there at once.
        if (keyword.empty())
            return Status::invalid("The connection has a value without a keyword.");
        ++i;
        while (i < n && isBlank(text[i])) ++i;
        std::string value;
        // A quotation mark opens a quoted value only as its first character; further on in an
        // unquoted value it is an ordinary character. Blanks after "=" are already skipped, so
        // "port= user=dnc" gives port the value "user=dnc"; an empty value has to be written as ''
        // or stand at the end of the text.
        if (i < n && text[i] == '\'') {
            ++i;
            bool closed = false;
            while (i < n) {
                // Tested before the closing mark, so that 'it\'s' yields it's instead of ending at
                // the second mark.
                if (text[i] == '\\' && i + 1 < n) {
                    value += text[i + 1];
                    i += 2;
                } else if (text[i] == '\'') {
                    ++i;
                    closed = true;
                    break;
                } else {
                    value += text[i++];
                }
            }
            if (!closed)
                return Status::invalid(fmt::format(
                    "The connection's value of \"{}\" lacks its closing quotation mark.", keyword));
        } else {
            while (i < n && !isBlank(text[i])) {
                if (text[i] == '\\' && i + 1 < n) ++i;
                value += text[i++];
            }
        }
        // Keywords are stored in lower case because the lookups use lower-case names; "PASSWORD=x"
        // must be found under "password".
        settings.emplace(lowered(keyword), std::move(value));
    }
    return settings;
}

// Only the value is decoded here. The keyword is stored as given, so callers pass it decoded and
// in lower case.
Status storeDecoded(Settings& settings, std::string keyword, std::string_view raw) {
    auto decoded = percentDecoded(raw);
    if (!decoded.isOk()) return decoded.status();
    settings.emplace(std::move(keyword), std::move(*decoded));
    return Status::ok();
}

// postgresql://[user[:password]@][host][:port][,...][/dbname][?keyword=value&...], as libpq reads
// it: the user part ends at the first "@" before any "/".
Result<Settings> uriSettings(std::string_view uri) {
    Settings settings;
    std::string_view rest = uri.substr(uriPrefix(uri).size());
    // Whichever comes first decides: "dnc@db1/norvane" has a user part, while in "db1/a@b" the "/"
    // comes first and the "@" belongs to the database name.
    const std::size_t userEnd = rest.find_first_of("@/");
    if (userEnd != std::string_view::npos && rest[userEnd] == '@') {
        std::string_view userinfo = rest.substr(0, userEnd);
        // The first colon splits, so "dnc:a:b" is user "dnc" with password "a:b". Without a colon,
        // substr takes the whole part as the user; "dnc:" stores no password at all.
        const std::size_t colon = userinfo.find(':');
        std::string_view user = userinfo.substr(0, colon);
        if (!user.empty()) NORVANE_RETURN_IF_ERROR(storeDecoded(settings, "user", user));
        if (colon != std::string_view::npos && colon + 1 < userinfo.size())
            NORVANE_RETURN_IF_ERROR(storeDecoded(settings, "password", userinfo.substr(colon + 1)));
        rest.remove_prefix(userEnd + 1);
    }
    std::vector<std::string> hosts, ports;
    std::size_t i = 0;
    // Runs at least once and adds one entry to both lists each round, so hosts[k] and ports[k]
    // belong together. "db1:5432,db2" gives the hosts "db1" and "db2" and the ports "5432" and "".
    // In later rounds i stands on the comma that continued the loop.
    do {
        if (i < rest.size() && rest[i] == ',') ++i;
        std::string host;
        // The brackets are needed because the address has colons of its own, which would otherwise
        // start the port: "[::1]:5432" is host "::1" and port "5432".
        if (i < rest.size() && rest[i] == '[') {  // an IPv6 address
            const std::size_t close = rest.find(']', i);
            if (close == std::string_view::npos)
                return Status::invalid("The connection's host address lacks its closing \"]\".");
            host = std::string(rest.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            // The end of the host is sought in the raw text and only then decoded, so "%2Ftmp"
            // becomes the host "/tmp" instead of ending at its slash.
            const std::size_t start = i;
            while (i < rest.size() &&
                   std::string_view(":/?,").find(rest[i]) == std::string_view::npos)
                ++i;
            auto decoded = percentDecoded(rest.substr(start, i - start));
            if (!decoded.isOk()) return decoded.status();
            host = std::move(*decoded);
        }
        std::string port;
        if (i < rest.size() && rest[i] == ':') {
            const std::size_t from = ++i;
            while (i < rest.size() &&
                   std::string_view("/?,").find(rest[i]) == std::string_view::npos)
                ++i;
            port = std::string(rest.substr(from, i - from));
        }
        hosts.push_back(std::move(host));
        ports.push_back(std::move(port));
    } while (i < rest.size() && rest[i] == ',');
    // Joins with commas and keeps empty entries in their place, so that ports still line up with
    // hosts: "5432" and "" give "5432,". If all are empty the result is empty rather than bare
    // commas, and the setting is left out. The first entry is told by its address, since a later
    // one may have the same text.
    auto joined = [](const std::vector<std::string>& parts) {
        std::string text;
        bool any = false;
        for (const std::string& part : parts) {
            text += (&part == &parts.front() ? "" : ",") + part;
            any = any || !part.empty();
        }
        return any ? text : std::string();
    };
    if (std::string host = joined(hosts); !host.empty()) settings.emplace("host", host);
    if (std::string port = joined(ports); !port.empty()) settings.emplace("port", port);
    if (i < rest.size() && rest[i] == '/') {
        const std::size_t from = ++i;
        while (i < rest.size() && rest[i] != '?') ++i;
        if (i > from)
            NORVANE_RETURN_IF_ERROR(storeDecoded(settings, "dbname", rest.substr(from, i - from)));
    }
    // Also reached without a "/", as in "db1?sslmode=require", because the host and port scans
    // stop at "?" too.
    if (i < rest.size() && rest[i] == '?') {
        std::string_view query = rest.substr(i + 1);
        while (!query.empty()) {
            const std::size_t amp = query.find('&');
            std::string_view pair = query.substr(0, amp);
            // The query moves on before the pair is looked at; otherwise the continue for an empty
            // pair, as in "a=1&&b=2", would loop forever.
            query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
            if (pair.empty()) continue;
            const std::size_t eq = pair.find('=');
            if (eq == std::string_view::npos)
                return Status::invalid(
                    fmt::format("The connection's parameter \"{}\" has no \"=\" and value.", pair));
            // The keyword is decoded before it is lowered and stored, so "%50assword=x" lands
            // under "password" and checkNoPassword finds it.
            auto keyword = percentDecoded(pair.substr(0, eq));
            if (!keyword.isOk()) return keyword.status();
            NORVANE_RETURN_IF_ERROR(storeDecoded(settings, lowered(*keyword), pair.substr(eq + 1)));
        }
    }
    return settings;
}

// The last value of a keyword (libpq keeps the last), empty when it is not given.
std::string lastValue(const Settings& settings, std::string_view keyword) {
    // A multimap keeps equal keys in the order they were added, so the last one visited is the
    // last one given. A URI's query is added after its host part and therefore wins.
    auto [from, to] = settings.equal_range(keyword);
    std::string value;
    for (auto it = from; it != to; ++it) value = it->second;
    return value;
}

}  // namespace

Result<Settings> connectionSettings(std::string_view conninfo) {
    std::string_view text = platform::trim(conninfo);
    if (!uriPrefix(text).empty()) return uriSettings(text);
    return keywordSettings(text);
}

Status checkNoPassword(std::string_view conninfo, std::string_view where) {
    auto settings = connectionSettings(conninfo);
    // Text that cannot be parsed is refused too, because nothing could then be said about a
    // password in it.
    if (!settings.isOk())
        return Status::invalid(fmt::format("The PostgreSQL connection in {} cannot be read: {}",
                                           where, settings.status().message()));
    // Each password entry counts, not just the last that libpq would use: "password=x password=''"
    // is refused, while an empty password alone passes.
    bool password = false;
    for (auto [from, to] = settings->equal_range("password"); from != to; ++from)
        password = password || !from->second.empty();
    if (!password) {
        // A dbname that holds a connection string of its own is read as one.
        for (auto [from, to] = settings->equal_range("dbname"); from != to; ++from) {
            if (!isConnectionString(from->second)) continue;
            auto inner = connectionSettings(from->second);
            if (!inner.isOk()) continue;  // libpq takes it as a plain name then
            for (auto [pf, pt] = inner->equal_range("password"); pf != pt; ++pf)
                password = password || !pf->second.empty();
        }
    }
    if (password)
        return Status::invalid(fmt::format(
            "The PostgreSQL connection in {} holds a password. A password is never kept there: "
            "remove it and give it in PostgreSQL's password file (~/.pgpass), a service file "
            "(~/.pg_service.conf) or the environment (PGPASSWORD), as for PostgreSQL's own "
            "tools.",
            where));
    return Status::ok();
}

Result<store::StoreAddress> storeFromSettings(const std::filesystem::path& settingsFile) {
    const std::string engineText = platform::iniRead(settingsFile, kDatabaseSection, kEngineKey);
    auto engine = store::engineNamed(engineText);
    // An unknown name is an error rather than a fall back to SQLite, which would open other data
    // than the file meant.
    if (!engine.isOk())
        return Status::invalid(
            fmt::format("The settings file {} names an unknown database engine "
                        "in [{}] {}={}: use sqlite or postgresql.",
                        settingsFile.string(), kDatabaseSection, kEngineKey, engineText));
    // A password is refused even where SQLite leaves the connection unused: it is written in
    // the file all the same.
    std::string conninfo = platform::iniRead(settingsFile, kDatabaseSection, kConnectionKey);
    NORVANE_RETURN_IF_ERROR(checkNoPassword(
        conninfo,
        fmt::format("{} ([{}] {}=)", settingsFile.string(), kDatabaseSection, kConnectionKey)));
    store::StoreAddress address;
    address.engine = *engine;
    // For SQLite the address carries no connection, even when the file still holds one.
    if (address.engine == store::Engine::PostgreSql) address.conninfo = std::move(conninfo);
    return address;
}

Result<store::StoreAddress> storeFromOption(std::string_view value, std::string_view option) {
    store::StoreAddress address;
    // The default-constructed address is relied on to mean SQLite. "SQLite" and " sqlite " match
    // as well; an empty value does not, and becomes a PostgreSQL address with an empty connection.
    if (lowered(platform::trim(value)) == "sqlite") return address;
    address.engine = store::Engine::PostgreSql;
    address.conninfo = std::string(platform::trim(value));
    NORVANE_RETURN_IF_ERROR(checkNoPassword(address.conninfo, option));
    return address;
}

Status writeStoreSettings(const std::filesystem::path& settingsFile,
                          const store::StoreAddress& address) {
    if (address.engine == store::Engine::PostgreSql) {
        // Checked before the first write, so a refused connection leaves the file untouched.
        NORVANE_RETURN_IF_ERROR(checkNoPassword(address.conninfo, "the new settings"));
        // The connection first: a file with the engine switched and the old connection would
        // name the wrong database.
        NORVANE_RETURN_IF_ERROR(
            platform::iniWrite(settingsFile, kDatabaseSection, kConnectionKey, address.conninfo));
    }
    return platform::iniWrite(settingsFile, kDatabaseSection, kEngineKey,
                              std::string(store::engineName(address.engine)));
}

std::string describeStore(const store::StoreAddress& address,
                          const std::filesystem::path& dataDir) {
    if (address.engine == store::Engine::Sqlite)
        return fmt::format("SQLite files in {}", dataDir.string());
    auto settings = connectionSettings(address.conninfo);
    // The raw text is not echoed here, as an unreadable connection could still show a password.
    if (!settings.isOk()) return "PostgreSQL (the connection cannot be read)";
    const std::string dbname = lastValue(*settings, "dbname");
    std::string host = lastValue(*settings, "host");
    // A host name is preferred; the numeric address stands in only when no host is given.
    if (host.empty()) host = lastValue(*settings, "hostaddr");
    std::string text = "PostgreSQL database ";
    // A dbname holding a connection string is not printed, since it may carry settings of its own,
    // a password among them.
    text += dbname.empty() || isConnectionString(dbname) ? "(libpq's default)" : dbname;
    text += " on host ";
    text += host.empty() ? "(libpq's default)" : host;
    // Only the keywords listed are printed, so a setting added here appears in messages; never add
    // the password. "dbname=norvane host=db1 port=5432" gives "PostgreSQL database norvane on host
    // db1, port 5432".
    for (std::string_view keyword : {"port", "user", "service", "sslmode"}) {
        const std::string value = lastValue(*settings, keyword);
        if (!value.empty()) text += fmt::format(", {} {}", keyword, value);
    }
    return text;
}

}  // namespace norvane::program
