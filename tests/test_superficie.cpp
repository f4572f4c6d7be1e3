// The window's picture in a surface, called directly on SDL's software surfaces (no window):
// where the frame goes, its zones scaled pixel for pixel, and the pointer in screen pixels.
#include "platform/backends/sdl/superficie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

TEST(SuperficieSdl, ThePictureIsCentredAtTheLargestWholeScale) {
    struct caso {
        int w, h, ancho, alto, escala, x, y;
    };
    // Scale is the whole number of times the picture fits both ways, and the spare pixels are
    // split in two, rounding down. For 1919 x 1440, 1919 / 640 gives 2, so x is (1919 - 1280) / 2
    // = 319 and y is (1440 - 960) / 2 = 240. At 600 x 400 the scale stays at 1 and the offsets go
    // negative.
    const caso casos[] = {
        {640, 480, 640, 480, 1, 0, 0},       {1280, 960, 640, 480, 2, 0, 0},
        {1500, 1100, 640, 480, 2, 110, 70},  {1920, 1080, 640, 480, 2, 320, 60},
        {1919, 1440, 640, 480, 2, 319, 240}, {1920, 1440, 640, 480, 3, 0, 0},
        {1280, 960, 640, 400, 2, 0, 80},     {600, 400, 640, 480, 1, -20, -40},
    };
    for (const caso& c : casos) {
        const maquina::sdl::colocacion r = maquina::sdl::coloca(c.w, c.h, c.ancho, c.alto);
        EXPECT_EQ(r.escala, c.escala) << c.w << " x " << c.h;
        EXPECT_EQ(r.x, c.x) << c.w << " x " << c.h;
        EXPECT_EQ(r.y, c.y) << c.w << " x " << c.h;
    }
    // The first size is held to 2 by its height, 1040 / 480; the second by its width, one pixel
    // short of 3 x 640.
    EXPECT_EQ(maquina::sdl::escala_que_cabe(1920, 1040), 2);
    EXPECT_EQ(maquina::sdl::escala_que_cabe(1919, 1440), 2);
    EXPECT_EQ(maquina::sdl::escala_que_cabe(600, 400), 1);
}

// A frame of the 16 colours in a pattern no two neighbours share.
struct fotograma_de_prueba {
    std::vector<std::uint8_t> numeros = std::vector<std::uint8_t>(640 * 480);
    maquina::fotograma f{};
    fotograma_de_prueba() {
        static const std::uint32_t colores[16] = {
            0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
            0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
        // The remainder by 16 keeps each number a valid index into the colours.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                numeros[static_cast<std::size_t>(y * 640 + x)] =
                    static_cast<std::uint8_t>((x * 3 + y * 5 + x * y) % 16);
        // The frame points into this object's own vector, so a copy's frame would still refer to
        // the original's pixels; use the object in place.
        f.numeros = numeros.data();
        std::copy(colores, colores + 16, f.colores);
        f.ancho = 640;
        f.alto = 480;
    }
    // Gives the colour as 0xRRGGBB. At (20, 40) the number is (60 + 200 + 800) % 16 = 4, which is
    // 0xAA0000.
    std::uint32_t rgb(int x, int y) const {
        return f.colores[numeros[static_cast<std::size_t>(y) * 640 + x]];
    }
};

Uint32 pixel_de(SDL_Surface* s, int x, int y) {
    // The pitch is in bytes and may exceed the width times the pixel size, so the row offset is
    // worked out on a byte pointer.
    const auto* p = static_cast<const Uint8*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch +
                    x * s->format->BytesPerPixel;
    // Formats of 2 or 3 bytes fill only part of the value, so it must start at zero to compare
    // equal to what SDL_MapRGB returns.
    Uint32 v = 0;
    std::memcpy(&v, p, s->format->BytesPerPixel);
    return v;
}

TEST(SuperficieSdl, AZoneIsPaintedInExactBlocksAndNothingOutsideIt) {
    const fotograma_de_prueba prueba;
    const maquina::fotograma& f = prueba.f;
    const maquina::zona z{5, 7, 21, 10}; // odd on both sides: pixels in pairs leave one over
    // These take 4, 4, 2 and 3 bytes per pixel, and the second also has an alpha channel, which
    // the comparison covers.
    for (Uint32 formato : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGB565,
                           SDL_PIXELFORMAT_RGB24}) {
        // The 6 and 4 extra pixels leave margins of 3 and 2 on each side, too little to reach the
        // next scale. At scale 3 the zone starts at 3 + 15 = 18, 2 + 21 = 23 and measures 63 x 30.
        for (int e = 1; e <= 5; ++e) {
            SDL_Surface* s =
                SDL_CreateRGBSurfaceWithFormat(0, 640 * e + 6, 480 * e + 4, 32, formato);
            ASSERT_NE(s, nullptr) << SDL_GetError();
            const Uint32 fondo = SDL_MapRGB(s->format, 1, 2, 3);
            SDL_FillRect(s, nullptr, fondo);
            const maquina::sdl::colocacion c = maquina::sdl::coloca(s->w, s->h, 640, 480);
            ASSERT_EQ(c.escala, e);
            const SDL_Rect r = maquina::sdl::pinta_zona(s, c, f, z);
            EXPECT_EQ(r.x, 3 + 5 * e);
            EXPECT_EQ(r.y, 2 + 7 * e);
            EXPECT_EQ(r.w, 21 * e);
            EXPECT_EQ(r.h, 10 * e);
            // Mismatches are counted and checked once, so a bad paint gives one failure per format
            // and scale instead of one per pixel.
            int malos = 0;
            for (int y = 0; y < s->h; ++y)
                for (int x = 0; x < s->w; ++x) {
                    const bool dentro = x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
                    Uint32 esperado = fondo;
                    if (dentro) { // outside the picture there is no pixel of it to read
                        // Whole division maps a block back to its frame pixel: at scale 3, screen
                        // columns 18 to 20 all give column 5.
                        const std::uint32_t o = prueba.rgb((x - c.x) / e, (y - c.y) / e);
                        esperado = SDL_MapRGB(s->format, o >> 16, (o >> 8) & 255, o & 255);
                    }
                    malos += pixel_de(s, x, y) != esperado;
                }
            EXPECT_EQ(malos, 0) << SDL_GetPixelFormatName(formato) << " scale " << e;
            SDL_FreeSurface(s);
        }
    }
}

// A fade changes the 16 colours from frame to frame over the same surface and scale: every
// zone painted shows the colours of its own frame.
TEST(SuperficieSdl, EachZoneIsPaintedInTheColoursOfItsOwnFrame) {
    fotograma_de_prueba prueba;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1280, 960, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(s, nullptr);
    const maquina::sdl::colocacion c = maquina::sdl::coloca(s->w, s->h, 640, 480);
    for (std::uint32_t paso = 0; paso < 3; ++paso) {
        // Adding a constant modulo 2^24 changes every colour at each step, white becoming
        // 0x030200, while the pixel numbers stay the same. The mask keeps the top byte clear for
        // the comparison with RGB888 pixels.
        for (std::uint32_t& color : prueba.f.colores)
            color = (color + 0x030201) & 0xFFFFFF;
        maquina::sdl::pinta_zona(s, c, prueba.f, maquina::zona{0, 0, 640, 480});
        int malos = 0;
        // Samples the bottom right pixel of each 2 x 2 block; the picture fills the surface
        // exactly, so there is no offset to add.
        for (int y = 0; y < 480; y += 7)
            for (int x = 0; x < 640; x += 5)
                malos += pixel_de(s, 2 * x + 1, 2 * y + 1) != prueba.rgb(x, y);
        EXPECT_EQ(malos, 0) << "frame " << paso;
    }
    SDL_FreeSurface(s);
}

TEST(SuperficieSdl, ASurfaceSmallerThanThePictureShowsItsCentre) {
    const fotograma_de_prueba prueba;
    const maquina::fotograma& f = prueba.f;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 600, 400, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(s, nullptr);
    const maquina::sdl::colocacion c = maquina::sdl::coloca(s->w, s->h, 640, 480);
    // The offsets are -20 and -40 at scale 1, and the returned rectangle is expected already
    // clipped to the surface.
    const SDL_Rect r = maquina::sdl::pinta_zona(s, c, f, maquina::zona{0, 0, 640, 480});
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.w, 600);
    EXPECT_EQ(r.h, 400);
    // Surface pixel (0, 0) is frame pixel (20, 40), and the far corner adds the same offsets.
    // RGB888 stores 0xRRGGBB, so no SDL_MapRGB is needed.
    EXPECT_EQ(pixel_de(s, 0, 0), prueba.rgb(20, 40));
    EXPECT_EQ(pixel_de(s, 599, 399), prueba.rgb(619, 439));
    SDL_FreeSurface(s);
}

TEST(SuperficieSdl, ThePointerCountsInScreenPixels) {
    struct caso {
        int alto; // of the frame
        long px, py;
        int x, y;
    };
    const maquina::sdl::colocacion c{2, 10, 20};
    // Positions are taken from the picture's corner, divided by the scale and held within 0 to 639
    // and 0 to 479: 1289 gives (1289 - 10) / 2 = 639. In the last case 799 x 480 / 800 gives 479,
    // whereas cutting down to frame row 399 first would give 478.
    const caso casos[] = {
        {480, 10, 20, 0, 0},
        {480, 9, 19, 0, 0},
        {480, 11, 21, 0, 0},
        {480, 12, 22, 1, 1},
        {480, 1289, 979, 639, 479},
        {480, 3000, 3000, 639, 479},
        {480, -5, 500, 0, 240},
        // Text mode: 400 frame rows stand for the 480 screen rows.
        {400, 10, 20 + 400, 0, 240},
        {400, 10, 20 + 799, 0, 479},
    };
    for (const caso& k : casos) {
        // No case expects -1, so an output left unwritten fails.
        int x = -1, y = -1;
        maquina::sdl::al_puntero(c, 640, k.alto, k.px, k.py, x, y);
        EXPECT_EQ(x, k.x) << k.px << ", " << k.py;
        EXPECT_EQ(y, k.y) << k.px << ", " << k.py;
    }
}

} // namespace
