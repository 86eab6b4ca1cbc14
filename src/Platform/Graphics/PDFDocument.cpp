#include "Platform/Graphics/PDFDocument.hpp"

#include "Platform/Graphics/GraphicsContextImpl.hpp"
#include "Platform/Graphics/GraphicsError.hpp"

#include <cairo-pdf.h>

#include <cmath>

namespace vorn::platform {

struct PDFDocument::Impl {
    std::vector<std::uint8_t> bytes;
    cairo_surface_t* surface = nullptr; // owned; also held by each page's context
    std::optional<GraphicsContext> page;
    bool finished = false;

    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
        auto* self = static_cast<Impl*>(closure);
        self->bytes.insert(self->bytes.end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    }

    ~Impl() {
        page.reset();
        if (surface) cairo_surface_destroy(surface);
    }
};

PDFDocument::PDFDocument(Info info) : m_impl(std::make_unique<Impl>()) {
    // The first page's size is set when it begins; the surface needs some size meanwhile.
    m_impl->surface = cairo_pdf_surface_create_for_stream(&Impl::write, m_impl.get(), 1, 1);
    checkCairo(cairo_surface_status(m_impl->surface), "cannot make the PDF");
    if (!info.creator.empty())
        cairo_pdf_surface_set_metadata(m_impl->surface, CAIRO_PDF_METADATA_CREATOR,
                                       info.creator.c_str());
    if (!info.title.empty())
        cairo_pdf_surface_set_metadata(m_impl->surface, CAIRO_PDF_METADATA_TITLE,
                                       info.title.c_str());
}

PDFDocument::~PDFDocument() = default;

GraphicsContext& PDFDocument::beginPage(Size pageSize) {
    if (m_impl->finished) throw GraphicsError("the PDF is already finished");
    if (!(pageSize.width > 0 && pageSize.height > 0) || !std::isfinite(pageSize.width) ||
        !std::isfinite(pageSize.height))
        throw GraphicsError("a PDF page needs a positive, finite size");
    endPage();
    cairo_pdf_surface_set_size(m_impl->surface, pageSize.width, pageSize.height);
    cairo_surface_reference(m_impl->surface);
    SurfaceHandle surface(m_impl->surface);
    const int w = static_cast<int>(std::ceil(pageSize.width));
    const int h = static_cast<int>(std::ceil(pageSize.height));
    m_impl->page.emplace(GraphicsContext(std::make_unique<GraphicsContext::Impl>(
        std::move(surface), w, h, BitmapFormat::argb32Premultiplied, ColorSpaceName::sRGB, true)));
    return *m_impl->page;
}

void PDFDocument::endPage() {
    if (!m_impl->page) return;
    cairo_show_page(m_impl->page->m_impl->cr.get());
    m_impl->page.reset();
}

std::vector<std::uint8_t> PDFDocument::finish() {
    if (!m_impl->finished) {
        endPage();
        cairo_surface_finish(m_impl->surface);
        m_impl->finished = true;
        checkCairo(cairo_surface_status(m_impl->surface), "cannot write the PDF");
    }
    return m_impl->bytes;
}

} // namespace vorn::platform
