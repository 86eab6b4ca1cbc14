#pragma once

#include "Platform/Graphics/GraphicsContext.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorn::platform {

// A PDF written into memory, page by page. Draw on the context a page gives, end the page, and
// finish the document to get its bytes. One thread at a time. Throws GraphicsError when the
// PDF cannot be made.
class PDFDocument {
public:
    struct Info {
        std::string creator; // empty: not written
        std::string title;   // empty: not written
    };

    explicit PDFDocument(Info info = {});
    ~PDFDocument();
    PDFDocument(const PDFDocument&) = delete;
    PDFDocument& operator=(const PDFDocument&) = delete;

    // Starts a page of `pageSize` points (the origin at its top-left, y downwards) and returns
    // its context, valid until endPage(). Ends a page still open first.
    GraphicsContext& beginPage(Size pageSize);
    void endPage();
    // Ends an open page, closes the document and returns its bytes. Later calls return the
    // same bytes.
    std::vector<std::uint8_t> finish();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace vorn::platform
