#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vorn {

struct ArticleDraft;

// The Markdown and plain-text forms of an article: its kept blocks, escaped so that no block
// text reads as Markdown syntax. Pure functions, callable from any thread.
namespace ArticleMarkdown {

// Given the number of a picture cut from the page image (from 1), the name to link it by.
using ImageName = std::function<std::string(std::int64_t)>;

// Without a naming function, pictures cut from the page image are not written.
std::string markdown(const ArticleDraft& draft, const ImageName& imageName = {});
std::string plainText(const ArticleDraft& draft);

// "image-3.png".
std::string defaultImageName(std::int64_t number);

// A backslash before each of \ ` * _ [ ] < >.
std::string escapeInline(std::string_view text);
// Escapes a start that would read as a heading, quote, list, rule or table marker.
std::string escapeBlockStart(std::string_view text);

// Drops the paragraphs that are nothing but a link to a local picture ("![…](image-7.png)"),
// so that Markdown shared elsewhere names no file that is not there.
std::string removingLocalImageReferences(std::string_view markdown);

} // namespace ArticleMarkdown

} // namespace vorn
