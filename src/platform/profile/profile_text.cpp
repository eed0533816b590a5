/*
 * Implements the INI rules as templates over the character type, so byte texts and UTF-16 texts
 * follow the same code. Locate walks the text line by line with LineAt, SectionName and
 * SplitKeyLine, finding the first matching section and key and the place where a new key would go.
 * FindValue reads through Locate, and WithValueIn splices a value, a key line or a whole section
 * into a copy. ProfileIndex instead walks its text once, mapping lower-cased names to value
 * offsets so each Find is a lookup; ValueText finishes a value for both read paths.
 */
#include "platform/profile/profile_text.h"

#include <cstddef>

namespace keystrip::profile {
namespace {

// The rules below look only at ASCII characters, so they read code units of
// UTF-16 as they read bytes of UTF-8 or code page 1252.
template <typename Char>
bool IsBlank(Char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}
template <typename Char>
bool IsLineBreak(Char c) {
    return c == '\n' || c == '\r';
}

template <typename Char>
std::basic_string_view<Char> Trim(std::basic_string_view<Char> s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

template <typename Char>
Char Lower(Char c) {
    // Only ASCII letters change, so bytes and units above 127 compare exactly.
    return (c >= 'A' && c <= 'Z') ? static_cast<Char>(c - 'A' + 'a') : c;
}

template <typename Char>
bool SameName(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
    // Lowering keeps lengths, so names of unequal size can never match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// One line of the text: [begin, end) without its line break, next = start of the following line.
struct Line {
    std::size_t begin;
    std::size_t end;
    std::size_t next;
};

template <typename Char>
Line LineAt(std::basic_string_view<Char> text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size() && !IsLineBreak(text[end])) ++end;
    if (end == text.size()) return {pos, text.size(), text.size()};
    std::size_t next = end + 1;
    // CRLF is one break, while LF then CR is two with an empty line between them. Example:
    // "a\r\nb" read at 0 gives {0, 1, 3}.
    if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
    return {pos, end, next};
}

// The section name of a "[name]" line, or nullopt for any other line.
template <typename Char>
std::optional<std::basic_string_view<Char>> SectionName(std::basic_string_view<Char> line) {
    std::basic_string_view<Char> t = Trim(line);
    if (t.empty() || t.front() != '[') return std::nullopt;
    std::size_t close = t.rfind(Char{']'});
    if (close == std::basic_string_view<Char>::npos) return std::nullopt;
    // close is at least 1 because t starts with "[": "[]" names the section "", and "[a]b]" names
    // "a]b".
    return Trim(t.substr(1, close - 1));
}

// A "key=value" line: the key, and the value's offsets in the line without its blanks.
template <typename Char>
struct KeyLine {
    std::basic_string_view<Char> key;
    std::size_t valueBegin;
    std::size_t valueEnd;
};

template <typename Char>
std::optional<KeyLine<Char>> SplitKeyLine(std::basic_string_view<Char> line) {
    std::basic_string_view<Char> t = Trim(line);
    if (t.empty() || t.front() == ';') return std::nullopt;
    // The first "=" splits, so "a=b=c" has key "a" and value "b=c"; offsets count in the untrimmed
    // line, and callers add the line's start to them.
    std::size_t eq = line.find(Char{'='});
    if (eq == std::basic_string_view<Char>::npos) return std::nullopt;
    KeyLine<Char> k{Trim(line.substr(0, eq)), eq + 1, line.size()};
    while (k.valueBegin < k.valueEnd && IsBlank(line[k.valueBegin])) ++k.valueBegin;
    while (k.valueEnd > k.valueBegin && IsBlank(line[k.valueEnd - 1])) --k.valueEnd;
    return k;
}

std::string ValueText(std::string_view v) {
    // A value "x" becomes x, while "x' and a lone " keep their quotes.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v.substr(0, v.find('\0')));
}

struct Location {
    bool sectionFound = false;
    std::size_t sectionEnd = 0;  // where a new key goes: after the section's last non-blank line
    bool keyFound = false;
    std::size_t valueBegin = 0;  // absolute offsets of the key's value
    std::size_t valueEnd = 0;
};

template <typename Char>
Location Locate(std::basic_string_view<Char> text, std::basic_string_view<Char> section,
                std::basic_string_view<Char> key) {
    Location loc;
    bool inSection = section.empty();  // lines before the first header form the section ""
    loc.sectionFound = inSection;
    for (std::size_t pos = 0; pos < text.size();) {
        Line line = LineAt(text, pos);
        std::basic_string_view<Char> content = text.substr(line.begin, line.end - line.begin);
        if (auto name = SectionName(content)) {
            // Any later header ends the section; sectionEnd stays after the section's last
            // non-blank line.
            if (inSection) return loc;  // the first matching section wins
            inSection = SameName(*name, section);
            if (inSection) {
                loc.sectionFound = true;
                // A new key of an empty section goes right after its header.
                loc.sectionEnd = line.next;
            }
        } else if (inSection) {
            // Blank lines at a section's end stay after a new key. Example: in "[a]\nx=1\n\n[b]"
            // sectionEnd is 8, before the empty line.
            if (!Trim(content).empty()) loc.sectionEnd = line.next;
            if (auto k = SplitKeyLine(content); k && SameName(k->key, key)) {
                loc.keyFound = true;
                loc.valueBegin = line.begin + k->valueBegin;
                loc.valueEnd = line.begin + k->valueEnd;
                return loc;
            }
        }
        pos = line.next;
    }
    return loc;
}

// The line break the text already uses, so added lines match it.
template <typename Char>
std::basic_string<Char> LineBreakOf(std::basic_string_view<Char> text) {
    const Line first = LineAt(text, 0);
    // Only the first line break decides: "a\r\nb\nc" gets CRLF.
    if (first.end == text.size() || text[first.end] == '\n') return {Char{'\n'}};
    if (first.next == first.end + 2) return {Char{'\r'}, Char{'\n'}};
    return {Char{'\r'}};
}

template <typename Char>
std::basic_string<Char> WithValueIn(std::basic_string_view<Char> text, std::basic_string_view<Char> section,
                                    std::basic_string_view<Char> key, std::basic_string_view<Char> value) {
    using Text = std::basic_string<Char>;
    // Trimmed, so the key is written without its blanks and compares with trimmed keys in the
    // text.
    section = Trim(section);
    key = Trim(key);
    Location loc = Locate(text, section, key);
    Text out;
    if (loc.keyFound) {
        // The span runs from the value's first to its last non-blank character, quotes included,
        // so "x = 'old'" becomes "x = new".
        out.append(text.substr(0, loc.valueBegin));
        out.append(value);
        out.append(text.substr(loc.valueEnd));
        return out;
    }
    const Text br = LineBreakOf(text);
    Text keyLine = Text(key) + Char{'='} + Text(value) + br;
    if (loc.sectionFound) {
        std::size_t at = loc.sectionEnd;
        out.append(text.substr(0, at));
        // Example: in "[a]\nx=1" sectionEnd is 7, the text's end after "1", so a break goes before
        // the new line.
        if (at > 0 && !IsLineBreak(text[at - 1])) out.append(br);  // the last line had no break
        out.append(keyLine);
        out.append(text.substr(at));
        return out;
    }
    out.append(text);
    if (!out.empty() && !IsLineBreak(out.back())) out.append(br);
    out += Char{'['};
    out.append(section);
    out += Char{']'};
    out.append(br);
    out.append(keyLine);
    return out;
}

std::string LowerName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = Lower(c);
    return lower;
}

}  // namespace

ProfileIndex::ProfileIndex(std::string text) : text_(std::move(text)) {
    const std::string_view all = text_;
    // Lines before the first header form the section "", which a later "[]" cannot reopen.
    auto* current = &sections_[""];
    for (std::size_t pos = 0; pos < all.size();) {
        const Line line = LineAt(all, pos);
        const std::string_view content = all.substr(line.begin, line.end - line.begin);
        if (auto name = SectionName(content)) {
            // Only the first section of a name counts.
            auto [entry, added] = sections_.try_emplace(LowerName(*name));
            // A repeated section gets null, so its keys are skipped.
            current = added ? &entry->second : nullptr;
        } else if (current != nullptr) {
            // try_emplace leaves an earlier key of the same name in place.
            if (auto k = SplitKeyLine(content))
                current->try_emplace(LowerName(k->key),
                                     ValueSpan{line.begin + k->valueBegin, line.begin + k->valueEnd});
        }
        pos = line.next;
    }
}

std::optional<std::string> ProfileIndex::Find(std::string_view section, std::string_view key) const {
    // Names are trimmed and lowered as they were when the index was built.
    const auto found = sections_.find(LowerName(Trim(section)));
    if (found == sections_.end()) return std::nullopt;
    const auto value = found->second.find(LowerName(Trim(key)));
    if (value == found->second.end()) return std::nullopt;
    return ValueText(
        std::string_view(text_).substr(value->second.begin, value->second.end - value->second.begin));
}

std::optional<std::string> FindValue(std::string_view text, std::string_view section, std::string_view key) {
    Location loc = Locate(text, Trim(section), Trim(key));
    if (!loc.keyFound) return std::nullopt;
    return ValueText(text.substr(loc.valueBegin, loc.valueEnd - loc.valueBegin));
}

std::string WithValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value) {
    return WithValueIn(text, section, key, value);
}

std::u16string WithValue(std::u16string_view text, std::u16string_view section, std::u16string_view key,
                         std::u16string_view value) {
    return WithValueIn(text, section, key, value);
}

}  // namespace keystrip::profile
