// The block-file parser base and its three text helpers, plus the small line
// reader of the scenario description files.
#pragma once
#include <cstddef>
#include <string>

// Block syntax: a key at the start of a line, its block in braces (blocks
// nest), tokens separated by "," and ended by ";" or "}", ";" comments.
class Parseable {
public:
    // The inside of the first block of key (prefix match, any case) at the
    // level where the search starts; null when the enclosing block ends first.
    static const char* FindKey(const char* text, const char* key);
    // The position just after the "}" that closes the block holding text.
    static const char* NextEntry(const char* text) { return FindKey(text, nullptr); }
    // Copies the next token into token (cut to size - 1 characters, trailing
    // blanks removed) and returns how far to advance; 0 for an empty token.
    static int ReadToken(const char* text, char* token, size_t size);
    template <size_t N>
    static int ReadToken(const char* text, char (&token)[N]) { return ReadToken(text, token, N); }
};

// Reads a token at *pos into token and advances *pos past it; returns the
// token's length (0 for an empty one). A convenience over ReadToken.
size_t read_token_at(const char** pos, char* token, size_t size);
template <size_t N>
size_t read_token_at(const char** pos, char (&token)[N]) { return read_token_at(pos, token, N); }

// Lines of a text held in memory: at most 2047 characters, cut at the first
// CR and the first LF.
class text_line_reader {
public:
    explicit text_line_reader(std::string text) : text_(std::move(text)) {}
    // The next line, or null at the end of the text.
    const char* ReadLine();
    // Reads lines until one begins with prefix (case-sensitive); null at the end.
    const char* FindLine(const char* prefix);
    void Rewind() { pos_ = 0; }
    bool AtEnd() const { return pos_ >= text_.size(); }

private:
    std::string text_;
    size_t pos_ = 0;
    char line_[2048] = {};
};
