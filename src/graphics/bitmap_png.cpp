/*
 * Reads and writes PNG pictures through libpng. A `Session` ties the library's structures to one
 * stream, and the calls that can fail run inside `Session::Run`, which turns the library's long
 * jump into an exception. An exception from the stream takes the opposite way: it is stored,
 * libpng is left by a long jump, and `Run` throws it again. Loading reads the header, creates the
 * bitmap in the matching form and then has the rows written straight into it; saving passes the
 * rows out in the form they have.
 */
#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <exception>

#include "core/exception.h"
#include "core/stream.h"
#include "graphics/bitmap.h"

namespace {

constexpr int kBitDepth = 8;
constexpr int kBestCompression = 9;

/// One use of libpng on one stream. It keeps the library's long jumps and our exceptions out of each other's frames.
class Session {
public:
    enum class Mode { Read, Write };

    Session(RStream& stream, Mode mode) : Stream(stream), Direction(mode) {
        const auto create = mode == Mode::Read ? png_create_read_struct : png_create_write_struct;
        // The handlers are given at creation, so they are in place for every later call.
        Png = create(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        if (!Png) RThrow("Could not initialize libpng.");
        Info = png_create_info_struct(Png);
        if (!Info) {
            // The destructor does not run for an object whose constructor throws, so the first
            // structure has to be freed here. `Info` is still null then, which libpng accepts.
            Destroy();
            RThrow("Could not initialize libpng info structure.");
        }
        if (mode == Mode::Read) {
            // The library keeps the address of this object and hands it back to the callbacks.
            png_set_read_fn(Png, this, OnRead);
        } else {
            png_set_write_fn(Png, this, OnWrite, OnFlush);
        }
    }
    // A copy would free the same structures twice, and the callbacks would still reach the first
    // object.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() { Destroy(); }

    /// Runs calls to libpng and throws when one fails. `calls` is left by a long jump, so it must own nothing.
    template <typename Calls>
    void Run(const Calls& calls) {
        // `setjmp` gives 0 on the first pass and another value when an error jumps back. The jump
        // target is valid only while this frame exists, so each `Run` sets it anew. The exception
        // starts here, where no frame of the library lies between it and the caller.
        if (setjmp(png_jmpbuf(Png))) ThrowFailure();
        calls(Png, Info);
    }

    [[noreturn]] void ThrowFailure() const {
        // The stream's own exception says more than the general message, so it goes first.
        if (StreamFailure) std::rethrow_exception(StreamFailure);
        RThrow(Direction == Mode::Read ? "Error loading a PNG file." : "Error saving a PNG file.");
    }

private:
    void Destroy() {
        if (Direction == Mode::Read) {
            png_destroy_read_struct(&Png, &Info, nullptr);
        } else {
            png_destroy_write_struct(&Png, &Info);
        }
    }

    // The library's own handlers would print to the host's console.
    static void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
    // Warnings are dropped, and the work goes on.
    static void OnWarning(png_structp, png_const_charp) {}

    template <typename Access>
    static void UseStream(png_structp png, const Access& access) {
        auto& session = *static_cast<Session*>(png_get_io_ptr(png));
        try {
            // Success leaves the function here, so the code after the handler runs only on
            // failure.
            return access(session.Stream);
        } catch (...) {
            session.StreamFailure = std::current_exception();
        }
        // Stands outside the `catch` block because a long jump must not leave a handler that is
        // still active. The stored pointer keeps the exception alive meanwhile.
        png_error(png, "stream error");
    }

    static void OnRead(png_structp png, png_bytep data, size_t size) {
        int32_t count = 0;
        UseStream(png, [&](RStream& stream) { count = stream.Read(data, int32_t(size)); });
        // The library expects the buffer to be filled, so a file that ends early is an error. No
        // exception is stored in this case, and the general message results.
        if (size_t(count) != size) png_error(png, "read error");
    }
    static void OnWrite(png_structp png, png_bytep data, size_t size) {
        UseStream(png, [&](RStream& stream) { stream.Write(data, int32_t(size)); });
    }
    static void OnFlush(png_structp png) {
        UseStream(png, [](RStream& stream) { stream.Flush(); });
    }

    RStream& Stream;
    Mode Direction;
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    std::exception_ptr StreamFailure;
};

/// Has libpng deliver one byte per pixel for grey and palette pictures, and our 32-bit pixels for all others.
void RequestBitmapForm(png_structp png, int colorType) {
    png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY) {
        // Scales the values as well as unpacking them: a 4-bit 15 becomes 255, which fits the 256
        // steps of `MakeGreyPalette`.
        png_set_expand_gray_1_2_4_to_8(png);
    } else if (colorType == PNG_COLOR_TYPE_PALETTE) {
        // Unpacks without scaling, because these values are indices: a 2-bit 3 must stay 3.
        png_set_packing(png);
    } else {
        if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
        // Adds the missing fourth byte, so that pictures without alpha come out opaque and each
        // pixel fills one `RColor`.
        if (colorType == PNG_COLOR_TYPE_RGB) png_set_filler(png, kOpaque, PNG_FILLER_AFTER);
        // `RColor` holds blue first, PNG red first.
        png_set_bgr(png);
    }
}

RPalette MakeGreyPalette() {
    RPalette palette;
    // Entry i is grey level i, so the grey values of the file serve as indices unchanged.
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = RColor::FromRGB(i, i, i);
    return palette;
}

RPalette ReadPalette(Session& session) {
    // The getters leave these untouched when the file lacks the chunk, so the zeros matter. The
    // pointers lead into memory of the session, hence the copy below.
    png_colorp colors = nullptr;
    png_bytep alphas = nullptr;
    int colorCount = 0;
    int alphaCount = 0;
    session.Run([&](png_structp png, png_infop info) {
        png_get_PLTE(png, info, &colors, &colorCount);
        png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
    });
    // Keeps the loop below inside the 256 entries of `RPalette`.
    if (colorCount > PNG_MAX_PALETTE_LENGTH) RThrow("Error loading PNG palette.");

    RPalette palette;
    // An index beyond the colours of the file shows as black.
    palette.fill(kBlack);
    for (int i = 0; i < colorCount; ++i) {
        // The alpha list may be shorter than the colour list. With 4 colours and 1 alpha, the
        // first colour takes that alpha and the other three are opaque.
        palette[i] =
            RColor::FromRGB(colors[i].red, colors[i].green, colors[i].blue, i < alphaCount ? alphas[i] : kOpaque);
    }
    return palette;
}

void WritePalette(png_structp png, png_infop info, std::span<const RColor> palette) {
    // Plain arrays, since a long jump out of the calls below would skip the destructor of anything
    // that owns memory.
    std::array<png_color, PNG_MAX_PALETTE_LENGTH> colors;
    std::array<png_byte, PNG_MAX_PALETTE_LENGTH> alphas;
    for (size_t i = 0; i < colors.size(); ++i) {
        colors[i] = {palette[i].Red, palette[i].Green, palette[i].Blue};
        alphas[i] = palette[i].Alpha;
    }
    png_set_PLTE(png, info, colors.data(), colors.size());
    // The transparency chunk is written only when some entry needs it.
    if (std::any_of(alphas.begin(), alphas.end(), [](png_byte alpha) { return alpha != kOpaque; })) {
        png_set_tRNS(png, info, alphas.data(), alphas.size(), nullptr);
    }
}

}  // namespace

void RBitmap::LoadPNG(RStream& stream) {
    // Comes first, so that a failure in the header leaves an empty bitmap, not the previous
    // picture.
    ReleasePixels();
    Session session(stream, Session::Mode::Read);

    RSize size;
    int colorType = 0;
    int passes = 0;
    size_t rowBytes = 0;
    session.Run([&](png_structp png, png_infop info) {
        png_read_info(png, info);
        size = {int32_t(png_get_image_width(png, info)), int32_t(png_get_image_height(png, info))};
        colorType = png_get_color_type(png, info);
        // Conversions must be requested after the header is known and before
        // `png_read_update_info`; only after that call does the row size include them. `colorType`
        // keeps the form that the file has.
        RequestBitmapForm(png, colorType);
        passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);
        rowBytes = png_get_rowbytes(png, info);
    });

    // The bitmap is created between two runs, because creation owns memory and may throw, and
    // neither may happen inside `Run`.
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY: CreateIndexed(size, MakeGreyPalette()); break;
        case PNG_COLOR_TYPE_PALETTE: CreateIndexed(size, ReadPalette(session)); break;
        default: Create(size, RBitmapAccess::Direct);
    }
    // libpng writes this many bytes into each row, so the size has to match the bitmap exactly:
    // for a width of 10, 10 bytes when indexed and 40 otherwise.
    if (rowBytes != size.Width * (IsIndexed() ? 1 : sizeof(RColor))) session.ThrowFailure();

    session.Run([&](png_structp png, png_infop) {
        // An interlaced picture takes several passes over the same rows, each adding pixels to
        // what the earlier ones left there. Other pictures take one.
        for (int pass = 0; pass < passes; ++pass) {
            for (int32_t y = 0; y < size.Height; ++y) {
                png_read_row(png, IsIndexed() ? GetIndexRow(y) : reinterpret_cast<png_bytep>(GetRow(y)), nullptr);
            }
        }
    });
}

void RBitmap::SavePNG(RStream& stream) const {
    if (IsEmpty()) RThrow("Empty image cannot be saved to PNG.");
    Session session(stream, Session::Mode::Write);
    session.Run([&](png_structp png, png_infop info) {
        png_set_compression_level(png, kBestCompression);
        png_set_IHDR(png, info, GetWidth(), GetHeight(), kBitDepth,
                     IsIndexed() ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (IsIndexed()) {
            WritePalette(png, info, GetColors());
        } else {
            // Here the call turns our blue-first pixels into the red-first order of the file.
            png_set_bgr(png);
        }
        png_write_info(png, info);
        for (int32_t y = 0; y < GetHeight(); ++y) {
            png_write_row(png, IsIndexed() ? GetIndexRow(y) : reinterpret_cast<png_const_bytep>(GetRow(y)));
        }
        png_write_end(png, nullptr);
    });
}
