/*
 * Validates a TrueType font held in memory, then answers glyph, extent and kerning lookups from
 * the same bytes. Check has to succeed first: it locates the tables, tests their sizes, picks a
 * character map and walks the glyph outlines, filling the per-glyph extents and point counts.
 * GlyphIndex then turns a code point into a glyph number, which GlyphBox and KernAdvance take. The
 * bytes are not copied, so the caller's buffer must outlive the lookups. Multi-byte values are
 * big-endian and a read past the end gives 0, so a damaged lookup table yields defaults instead of
 * reads outside the buffer.
 */
#include "platform/engine/canvas/FontTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// Far beyond any font of the game; a larger file is refused rather than read.
constexpr uint64_t kMaxFontBytes = 64u << 20;
// Composite glyphs: how deep parts may nest, how many parts one may have, and how many outline points
// (and parts) one glyph may expand to; each bounds the work and memory of drawing one glyph.
constexpr int kMaxDepth = 8;
constexpr int kMaxParts = 64;
constexpr uint32_t kMaxPoints = 65536;
// The largest value a signed 16-bit coordinate can hold; the moved corners of composite parts are
// held to it in both directions.
constexpr float kCoordinateLimit = 32767.0f;

// Packs four characters in file order, so the result compares directly with U32: "true" becomes
// 0x74727565. The array has five elements because of the literal's terminator, and the uint8_t
// casts keep a negative char from spreading its sign bits.
constexpr uint32_t Tag(const char (&t)[5]) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(t[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(t[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(t[2])) << 8) | static_cast<uint8_t>(t[3]);
}

// Grows box to cover the given corners. An empty box is replaced rather than merged, or its zero
// corners would pull the origin into a glyph that lies wholly between 100 and 300.
void Join(FontTables::Box& box, int x0, int y0, int x1, int y1) {
    if (box.empty) {
        box = {x0, y0, x1, y1, false};
        return;
    }
    box.x0 = std::min(box.x0, x0);
    box.y0 = std::min(box.y0, y0);
    box.x1 = std::max(box.x1, x1);
    box.y1 = std::max(box.y1, y1);
}

}  // namespace

uint16_t FontTables::U16(uint64_t at) const {
    if (!Has(at, 2)) return 0;
    return static_cast<uint16_t>((data_[at] << 8) | data_[at + 1]);
}

uint32_t FontTables::U32(uint64_t at) const {
    if (!Has(at, 4)) return 0;
    return (static_cast<uint32_t>(data_[at]) << 24) | (static_cast<uint32_t>(data_[at + 1]) << 16) |
           (static_cast<uint32_t>(data_[at + 2]) << 8) | data_[at + 3];
}

// Both tags are copied as raw bytes, so the comparison works in either host byte order. Entries
// are 16 bytes after a 12-byte header, with offset and length at 8 and 12. The first match wins,
// and table is left untouched when there is none.
bool FontTables::FindTable(const char* tag, Table& table) const {
    uint32_t want = 0;
    std::memcpy(&want, tag, 4);
    const uint16_t count = U16(fontStart_ + 4);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t entry = fontStart_ + 12 + 16 * static_cast<uint64_t>(i);
        uint32_t have = 0;
        if (Has(entry, 4)) std::memcpy(&have, data_ + entry, 4);
        if (have == want) {
            table = {U32(entry + 8), U32(entry + 12)};
            return true;
        }
    }
    return false;
}

// Stops at the first problem and describes it in reason. Members may then hold a mix of new and
// reset values, so the lookups mean something only after a true result.
bool FontTables::Check(const uint8_t* data, size_t size, std::string& reason) {
    data_ = data;
    size_ = size;
    if (size < 12) {
        reason = "it is too short to be a font";
        return false;
    }
    if (size_ > kMaxFontBytes) {
        reason = "it is larger than " + std::to_string(kMaxFontBytes >> 20) + " MB";
        return false;
    }
    fontStart_ = 0;
    // Of a collection only the first font is used. Its directory starts at the offset stored at
    // byte 12, while the table offsets in it still count from the start of the file.
    if (U32(0) == Tag("ttcf")) {
        if (U32(8) == 0 || !Has(12, 4)) {
            reason = "its font collection holds no font";
            return false;
        }
        fontStart_ = U32(12);
    }
    const uint32_t version = U32(fontStart_);
    if (version == Tag("OTTO")) {
        reason = "its outlines are not TrueType outlines";
        return false;
    }
    if (version != 0x00010000u && version != Tag("true")) {
        reason = "it does not start as a TrueType font";
        return false;
    }
    const uint16_t tables = U16(fontStart_ + 4);
    if (!Has(fontStart_, 12 + 16 * static_cast<uint64_t>(tables))) {
        reason = "its table directory runs past the end of the file";
        return false;
    }
    Table cmap, head, hhea, hmtx, maxp;
    const struct {
        const char* tag;
        Table* table;
        bool required;
    } wanted[] = {{"cmap", &cmap, true},  {"head", &head, true}, {"hhea", &hhea, true},
                  {"hmtx", &hmtx, true},  {"maxp", &maxp, true}, {"loca", &loca_, true},
                  {"glyf", &glyf_, true}, {"kern", &kern_, false}, {"GPOS", &gpos_, false}};
    // Each table is cleared before the search, so an optional one that is missing keeps offset 0.
    // KernAdvance reads that as "not there", which is also why a directory entry with offset 0 is
    // refused below.
    for (const auto& w : wanted) {
        *w.table = Table();
        if (!FindTable(w.tag, *w.table)) {
            if (!w.required) continue;
            reason = std::string("it has no ") + w.tag + " table";
            return false;
        }
        if (w.table->offset == 0 || !Has(w.table->offset, w.table->length)) {
            reason = std::string("its ") + w.tag + " table lies outside the file";
            return false;
        }
    }
    // These lengths cover the fixed fields read below, such as the location format at byte 50 of
    // head and the metric count at byte 34 of hhea.
    if (head.length < 54 || hhea.length < 36 || maxp.length < 6) {
        reason = "its head, hhea or maxp table is too short";
        return false;
    }
    const uint16_t unitsPerEm = U16(head.offset + 18);
    if (unitsPerEm < 16 || unitsPerEm > 16384) {
        reason = "its em square of " + std::to_string(unitsPerEm) + " units is outside 16 to 16384";
        return false;
    }
    const uint16_t locFormat = U16(head.offset + 50);
    if (locFormat > 1) {
        reason = "its glyph locations are in an unknown format";
        return false;
    }
    longOffsets_ = locFormat == 1;
    glyphCount_ = U16(maxp.offset + 4);
    longMetrics_ = U16(hhea.offset + 34);
    if (glyphCount_ == 0) {
        reason = "it has no glyphs";
        return false;
    }
    // The first longMetrics_ glyphs take 4 bytes each and the rest 2, so 100 glyphs with 90 long
    // entries need 4 * 90 + 2 * 10 = 380 bytes.
    if (longMetrics_ == 0 || longMetrics_ > glyphCount_ ||
        hmtx.length < 4 * static_cast<uint64_t>(longMetrics_) + 2 * static_cast<uint64_t>(glyphCount_ - longMetrics_)) {
        reason = "its horizontal metrics do not cover its glyphs";
        return false;
    }
    // There is one entry more than there are glyphs, because a glyph ends where the next begins:
    // 100 glyphs need 202 bytes in the short form and 404 in the long one.
    if (loca_.length < static_cast<uint64_t>(glyphCount_ + 1) * (longOffsets_ ? 4 : 2)) {
        reason = "its glyph locations do not cover its glyphs";
        return false;
    }

    // The character map stb_truetype picks (the last Unicode one), read the same way here.
    const uint16_t maps = U16(cmap.offset + 2);
    if (cmap.length < 4 + 8 * static_cast<uint64_t>(maps)) {
        reason = "its character map directory runs past its table";
        return false;
    }
    indexMap_ = 0;
    for (uint32_t i = 0; i < maps; ++i) {
        const uint64_t record = cmap.offset + 4 + 8 * static_cast<uint64_t>(i);
        const uint16_t platform = U16(record);
        const uint16_t encoding = U16(record + 2);
        if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0) {
            indexMap_ = cmap.offset + static_cast<uint64_t>(U32(record + 4));
        }
    }
    // Zero can stand for "none found" because the cmap offset was already required to be non-zero
    // and the map's own offset is added to it.
    if (indexMap_ == 0) {
        reason = "it has no Unicode character map";
        return false;
    }
    // Only the first four bytes are tested here; GlyphIndex bounds its later reads itself.
    if (!Has(indexMap_, 4)) {
        reason = "its character map lies outside the file";
        return false;
    }

    // Sized before the walk because CheckGlyph indexes all three arrays by glyph, also for parts
    // with higher numbers than the glyph being checked.
    boxes_.assign(static_cast<size_t>(glyphCount_), Box());
    state_.assign(static_cast<size_t>(glyphCount_), 0);
    points_.assign(static_cast<size_t>(glyphCount_), 0);
    for (int g = 0; g < glyphCount_; ++g) {
        if (!CheckGlyph(g, 0, reason)) return false;
    }
    return true;
}

// Checks one glyph, and the parts of a composite by recursion, recording its extent and point
// count. glyph must be below glyphCount_. A finished glyph returns at once, so shared parts are
// walked once. State 1 marks glyphs still on the call stack: if 5 uses 7 and 7 uses 5, the second
// visit to 5 finds 1 and reports the loop.
bool FontTables::CheckGlyph(int glyph, int depth, std::string& reason) {
    const size_t index = static_cast<size_t>(glyph);
    if (state_[index] == 2) return true;
    const std::string name = "glyph " + std::to_string(glyph);
    if (state_[index] == 1) {
        reason = name + " is made of itself";
        return false;
    }
    if (depth > kMaxDepth) {
        reason = name + " nests parts deeper than " + std::to_string(kMaxDepth);
        return false;
    }
    state_[index] = 1;
    const uint64_t slot = loca_.offset + static_cast<uint64_t>(glyph) * (longOffsets_ ? 4 : 2);
    // Short locations hold half the byte offset, so a stored 150 means byte 300.
    const uint64_t start = longOffsets_ ? U32(slot) : 2 * static_cast<uint64_t>(U16(slot));
    const uint64_t end = longOffsets_ ? U32(slot + 4) : 2 * static_cast<uint64_t>(U16(slot + 2));
    if (start > end || end > glyf_.length) {
        reason = name + "'s outline lies outside the glyph table";
        return false;
    }
    const uint64_t length = end - start;
    const uint64_t base = glyf_.offset + start;
    Box points;
    uint32_t count = 0;
    // A blank glyph, such as a space, has equal start and end; it passes with an empty box and no
    // points.
    if (length > 0) {
        if (length < 10) {
            reason = name + " is shorter than its header";
            return false;
        }
        // The sign selects the form: positive is a simple outline, negative a composite, and zero
        // has nothing to draw.
        const int contours = S16(base);
        auto broken = [&](const char* what) {
            reason = name + " " + what;
            return false;
        };
        if (contours > 0) {
            // pos counts from the glyph's start and now stands past the header and the contour end
            // points, on the two-byte instruction length.
            uint64_t pos = 10 + 2 * static_cast<uint64_t>(contours);
            if (pos + 2 > length) return broken("has more contours than bytes");
            int last = -1;
            std::vector<int> singles;  // contours of one point
            for (int c = 0; c < contours; ++c) {
                const int endPoint = U16(base + 10 + 2 * static_cast<uint64_t>(c));
                // End points must rise strictly, which also makes the last one give the point
                // count: ends 3 and 7 mean two contours and 8 points. Starting last at -1 lets the
                // first contour end at point 0.
                if (endPoint <= last) return broken("has its contours out of order");
                if (endPoint == last + 1) singles.push_back(endPoint);
                last = endPoint;
            }
            const uint32_t n = static_cast<uint32_t>(last) + 1;
            // Skips the instructions. A length that overshoots the glyph is caught by the first
            // flag test, since n is at least 1.
            pos += 2 + U16(base + pos);
            std::vector<uint8_t> flags(n);
            for (uint32_t i = 0; i < n; ++i) {
                if (pos >= length) return broken("has fewer flags than points");
                const uint8_t f = U8(base + pos++);
                flags[i] = f;
                // Bit 8 says that a repeat count follows: flag 9 and then 3 fills four points. A
                // count running beyond the last point is cut off there.
                if (f & 8) {
                    if (pos >= length) return broken("has fewer flags than points");
                    for (int repeat = U8(base + pos++); repeat > 0 && i + 1 < n; --repeat) flags[++i] = f;
                }
            }
            // A contour of a single point off the curve makes the outline reader look at the point after
            // it (past the outline for the last contour): such a contour outlines nothing anyway.
            for (int point : singles) {
                if (!(flags[static_cast<size_t>(point)] & 1)) return broken("has a contour of one point off the curve");
            }
            // Coordinates are deltas, summed the way the outline reader sums them.
            std::vector<int16_t> xs(n), ys(n);
            // All x values are stored before all y values, so pos carries on from one pass to the
            // next and the order of the axes matters.
            for (int axis = 0; axis < 2; ++axis) {
                const uint8_t shortBit = axis == 0 ? 2 : 4;
                const uint8_t sameBit = axis == 0 ? 16 : 32;
                // Summed in 32 bits, which 65536 deltas of 16 bits cannot overflow, then cut to 16
                // bits for each point.
                int32_t value = 0;
                for (uint32_t i = 0; i < n; ++i) {
                    const uint8_t f = flags[i];
                    // With the short bit the delta is one byte and the other bit is its sign: for
                    // x, flag 2 with byte 10 moves by -10 and flag 18 by +10. Without it, the
                    // other bit means "unchanged" and takes no bytes; otherwise a signed two-byte
                    // delta follows.
                    if (f & shortBit) {
                        if (pos + 1 > length) return broken("has fewer coordinates than points");
                        const int dx = U8(base + pos++);
                        value += (f & sameBit) ? dx : -dx;
                    } else if (!(f & sameBit)) {
                        if (pos + 2 > length) return broken("has fewer coordinates than points");
                        value += S16(base + pos);
                        pos += 2;
                    }
                    (axis == 0 ? xs : ys)[i] = static_cast<int16_t>(value);
                }
            }
            // Points off the curve are joined too. A quadratic curve stays within the hull of its
            // points, so the box covers the drawn shape.
            for (uint32_t i = 0; i < n; ++i) Join(points, xs[i], ys[i], xs[i], ys[i]);
            // Two more are counted per contour on top of the stored points, so a single triangle
            // counts as 5.
            count = n + 2 * static_cast<uint32_t>(contours);
        } else if (contours < 0) {
            uint64_t pos = 10;
            bool more = true;
            for (int parts = 0; more; ++parts) {
                if (parts >= kMaxParts) return broken("has too many parts");
                if (pos + 4 > length) return broken("has a part past its end");
                const uint16_t f = U16(base + pos);
                const uint16_t child = U16(base + pos + 2);
                pos += 4;
                if (!(f & 2)) return broken("places a part by point numbers, which is not read");
                // This has to come before the recursive call, which uses child as an index without
                // testing it.
                if (child >= glyphCount_) return broken("has a part that is not a glyph of the font");
                // The first four values are the 2x2 scale and the last two the offset, starting as
                // "no change": x becomes m[0] * x + m[2] * y + m[4].
                float m[6] = {1, 0, 0, 1, 0, 0};
                // Bytes taken by the offset and scale together, so one test covers the reads
                // below: bits 1 and 8 need 4 + 2 = 6. The scale bits must be tried in the same
                // order here and below.
                const uint64_t need = ((f & 1) ? 4 : 2) + ((f & 8) ? 2 : (f & 0x40) ? 4 : (f & 0x80) ? 8 : 0);
                if (pos + need > length) return broken("has a part past its end");
                if (f & 1) {
                    m[4] = S16(base + pos);
                    m[5] = S16(base + pos + 2);
                    pos += 4;
                } else {
                    m[4] = static_cast<int8_t>(U8(base + pos));
                    m[5] = static_cast<int8_t>(U8(base + pos + 1));
                    pos += 2;
                }
                // Scales are fixed-point numbers with 14 fraction bits, so 8192 is 0.5.
                if (f & 8) {
                    m[0] = m[3] = S16(base + pos) / 16384.0f;
                    pos += 2;
                } else if (f & 0x40) {
                    m[0] = S16(base + pos) / 16384.0f;
                    m[3] = S16(base + pos + 2) / 16384.0f;
                    pos += 4;
                } else if (f & 0x80) {
                    for (int k = 0; k < 4; ++k) m[k] = S16(base + pos + 2 * k) / 16384.0f;
                    pos += 8;
                }
                // The part is finished first, because its point count and box are used right
                // after.
                if (!CheckGlyph(child, depth + 1, reason)) return false;
                // The extra 1 makes blank parts count as well. Without a running limit, three
                // nested levels of 64 parts each would already expand to 262144 parts.
                count += 1 + points_[child];
                if (count > kMaxPoints) return broken("expands to too many points");
                const Box& part = boxes_[child];
                if (!part.empty) {
                    // The part's corners (and its origin, where the reader puts unused control points)
                    // moved as the reader moves them must stay in the coordinate range.
                    const float sx = std::sqrt(m[0] * m[0] + m[1] * m[1]);
                    const float sy = std::sqrt(m[2] * m[2] + m[3] * m[3]);
                    const float cx[5] = {float(part.x0), float(part.x1), float(part.x0), float(part.x1), 0.0f};
                    const float cy[5] = {float(part.y0), float(part.y0), float(part.y1), float(part.y1), 0.0f};
                    for (int k = 0; k < 5; ++k) {
                        // The column lengths scale the offset as well as the corner. With a
                        // uniform scale of 0.5 and an offset of 100, a corner at x = 200 lands at
                        // 0.5 * (0.5 * 200 + 100) = 100.
                        const float x = sx * (m[0] * cx[k] + m[2] * cy[k] + m[4]);
                        const float y = sy * (m[1] * cx[k] + m[3] * cy[k] + m[5]);
                        // The range test must precede the conversion to int below, which is
                        // undefined for a float that int cannot hold. The negated form also
                        // refuses a value that is not a number.
                        if (!(std::fabs(x) <= kCoordinateLimit) || !(std::fabs(y) <= kCoordinateLimit)) {
                            return broken("moves a part outside the coordinate range");
                        }
                        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
                        Join(points, ix, iy, ix, iy);
                    }
                }
                more = (f & 0x20) != 0;
            }
        }
        // The header box can widen the extent but not shrink it. It is ignored when its corners
        // are out of order, and a glyph without points stays empty whatever its header says.
        if (!points.empty) {
            const int hx0 = S16(base + 2), hy0 = S16(base + 4), hx1 = S16(base + 6), hy1 = S16(base + 8);
            if (hx0 <= hx1 && hy0 <= hy1) Join(points, hx0, hy0, hx1, hy1);
        }
    }
    boxes_[index] = points;
    points_[index] = count;
    state_[index] = 2;
    return true;
}

// A glyph number out of range gives a shared empty box. The reference into boxes_ holds until the
// next Check, which refills the vector.
const FontTables::Box& FontTables::GlyphBox(int glyph) const {
    static const Box kNone;
    return glyph >= 0 && glyph < glyphCount_ ? boxes_[static_cast<size_t>(glyph)] : kNone;
}

// Looks the code point up in the map chosen by Check. An unsupported format, a gap in the map or a
// result beyond the glyph count all end as glyph 0.
int FontTables::GlyphIndex(uint32_t codepoint) const {
    const uint64_t map = indexMap_;
    const uint16_t format = U16(map);
    uint32_t glyph = 0;
    if (format == 0) {
        const uint32_t bytes = U16(map + 2);
        // One byte per code after a 6-byte header: a map of 262 bytes covers codes 0 to 255.
        if (codepoint + 6 < bytes) glyph = U8(map + 6 + codepoint);
    } else if (format == 6) {
        const uint32_t first = U16(map + 6), count = U16(map + 8);
        if (codepoint >= first && codepoint < first + count) glyph = U16(map + 10 + 2 * uint64_t(codepoint - first));
    } else if (format == 4) {
        if (codepoint > 0xffff) return 0;
        // The file stores twice the segment count. Four parallel arrays follow, with two spare
        // bytes between the ends and the starts, hence the + 2 below.
        const uint64_t segments = U16(map + 6) / 2;
        const uint64_t ends = map + 14, starts = ends + 2 * segments + 2;
        const uint64_t deltas = starts + 2 * segments, ranges = deltas + 2 * segments;
        // The first segment that ends at or after the code point.
        uint64_t low = 0, high = segments;
        while (low < high) {
            const uint64_t mid = (low + high) / 2;
            if (U16(ends + 2 * mid) < codepoint) {
                low = mid + 1;
            } else {
                high = mid;
            }
        }
        if (low >= segments) return 0;
        const uint32_t start = U16(starts + 2 * low);
        if (codepoint < start || codepoint > U16(ends + 2 * low)) return 0;
        const uint16_t rangeOffset = U16(ranges + 2 * low);
        // Without a range offset the glyph is the code plus a delta, modulo 65536: code 65 with
        // delta -29 gives 36. Otherwise the offset counts from the position of its own entry in
        // the ranges array.
        if (rangeOffset == 0) {
            glyph = (codepoint + static_cast<uint32_t>(S16(deltas + 2 * low))) & 0xffffu;
        } else {
            glyph = U16(ranges + 2 * low + rangeOffset + 2 * uint64_t(codepoint - start));
        }
    } else if (format == 12 || format == 13) {
        // The group count is limited to the 12-byte groups that fit in the rest of the file, so an
        // inflated count cannot stretch the search. The Has test keeps the subtraction from
        // wrapping.
        const uint64_t room = Has(map + 16, 0) ? (size_ - map - 16) / 12 : 0;
        uint64_t low = 0, high = std::min<uint64_t>(U32(map + 12), room);
        while (low < high) {
            const uint64_t mid = low + (high - low) / 2;
            const uint64_t group = map + 16 + 12 * mid;
            const uint32_t first = U32(group), last = U32(group + 4);
            if (codepoint < first) {
                high = mid;
            } else if (codepoint > last) {
                low = mid + 1;
            } else {
                const uint32_t startGlyph = U32(group + 8);
                // In a group that starts at code 100 with glyph 40, code 103 gives 43 in format
                // 12, while format 13 gives 40 for the whole group.
                glyph = format == 12 ? startGlyph + (codepoint - first) : startGlyph;
                break;
            }
        }
    }
    return glyph < static_cast<uint32_t>(glyphCount_) ? static_cast<int>(glyph) : 0;
}

// Binary search over 6-byte records. Returning 0 for "none" is unambiguous because the callers
// pass records that follow a 4-byte header; a count of 0 skips the loop.
uint64_t FontTables::FindRange(uint64_t records, int count, int glyph) const {
    int low = 0, high = count - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const uint64_t range = records + 6 * uint64_t(mid);
        if (glyph < U16(range)) {
            high = mid - 1;
        } else if (glyph > U16(range + 2)) {
            low = mid + 1;
        } else {
            return range;
        }
    }
    return 0;
}

// Gives the glyph's position among the covered glyphs, or -1. In format 2 a range 10 to 20 whose
// value is 5 puts glyph 12 at 7; in format 1 it is the place in the sorted list.
int FontTables::CoverageIndex(uint64_t coverage, int glyph) const {
    const uint16_t format = U16(coverage);
    const int count = U16(coverage + 2);
    if (format == 2) {
        const uint64_t range = FindRange(coverage + 4, count, glyph);
        return range != 0 ? U16(range + 4) + glyph - U16(range) : -1;
    }
    if (format != 1) return -1;
    int low = 0, high = count - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int id = U16(coverage + 4 + 2 * uint64_t(mid));
        if (glyph < id) {
            high = mid - 1;
        } else if (glyph > id) {
            low = mid + 1;
        } else {
            return mid;
        }
    }
    return -1;
}

// A glyph that is not listed belongs to class 0, which is a real class, while -1 marks an unknown
// format and makes GposKern give no kerning.
int FontTables::GlyphClass(uint64_t classDef, int glyph) const {
    const uint16_t format = U16(classDef);
    if (format == 1) {
        const int first = U16(classDef + 2), count = U16(classDef + 4);
        if (glyph >= first && glyph < first + count) return U16(classDef + 6 + 2 * uint64_t(glyph - first));
        return 0;
    }
    if (format != 2) return -1;
    const uint64_t range = FindRange(classDef + 4, U16(classDef + 2), glyph);
    return range != 0 ? U16(range + 4) : 0;
}

// The pair adjustments of GPOS as stb_truetype reads them (x advance of the first glyph only).
int FontTables::GposKern(int left, int right) const {
    const uint64_t gpos = gpos_.offset;
    if (U16(gpos) != 1 || U16(gpos + 2) != 0) return 0;
    // Offsets here are relative to the enclosing structure: the lookup list to the table, a lookup
    // to the list and a subtable to its lookup.
    const uint64_t lookups = gpos + U16(gpos + 8);
    const int lookupCount = U16(lookups);
    for (int i = 0; i < lookupCount; ++i) {
        const uint64_t lookup = lookups + U16(lookups + 2 + 2 * uint64_t(i));
        if (U16(lookup) != 2) continue;
        const int subtables = U16(lookup + 4);
        for (int s = 0; s < subtables; ++s) {
            const uint64_t table = lookup + U16(lookup + 6 + 2 * uint64_t(s));
            const uint16_t format = U16(table);
            const int coverage = CoverageIndex(table + U16(table + 2), left);
            if (coverage < 0) continue;
            // Only subtables that store one advance for the first glyph and nothing for the second
            // are read. The fixed record sizes below, 4 bytes per pair and 2 per class cell,
            // depend on this.
            if (U16(table + 4) != 4 || U16(table + 6) != 0) return 0;
            // When the left glyph is covered but its pair list lacks the right one, the search
            // goes on to the next subtable. The class form below settles the result at once, even
            // with 0.
            if (format == 1) {
                if (coverage >= U16(table + 8)) return 0;
                const uint64_t pairs = table + U16(table + 10 + 2 * uint64_t(coverage));
                int low = 0, high = U16(pairs) - 1;
                while (low <= high) {
                    const int mid = (low + high) / 2;
                    const uint64_t pair = pairs + 2 + 4 * uint64_t(mid);
                    const int second = U16(pair);
                    if (right < second) {
                        high = mid - 1;
                    } else if (right > second) {
                        low = mid + 1;
                    } else {
                        return S16(pair + 2);
                    }
                }
            } else if (format == 2) {
                const int class1 = GlyphClass(table + U16(table + 8), left);
                const int class2 = GlyphClass(table + U16(table + 10), right);
                const int class1Count = U16(table + 12), class2Count = U16(table + 14);
                if (class1 < 0 || class1 >= class1Count || class2 < 0 || class2 >= class2Count) return 0;
                // The cells form rows by first class: with 5 second classes, classes 2 and 3
                // select cell 13, at byte 16 + 26 = 42.
                return S16(table + 16 + 2 * (uint64_t(class1) * class2Count + uint64_t(class2)));
            } else {
                return 0;
            }
        }
    }
    return 0;
}

// The presence of GPOS alone decides the source: when it gives 0 for a pair, the kern table is not
// tried.
int FontTables::KernAdvance(int left, int right) const {
    if (gpos_.offset != 0) return GposKern(left, right);
    if (kern_.offset == 0) return 0;
    const uint64_t kern = kern_.offset;
    // Only the first subtable is used, and only when its coverage word is exactly 1, meaning
    // horizontal kerning in the sorted pair format.
    if (U16(kern + 2) < 1 || U16(kern + 8) != 1) return 0;
    // Left and right form one key laid out as in the file, so a single U32 compares both: 3 and 5
    // give 196613. Records are 6 bytes from byte 18, with the value 4 bytes in.
    const uint32_t needle = (static_cast<uint32_t>(left) << 16) | static_cast<uint32_t>(right);
    int low = 0, high = U16(kern + 10) - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const uint32_t straw = U32(kern + 18 + 6 * uint64_t(mid));
        if (needle < straw) {
            high = mid - 1;
        } else if (needle > straw) {
            low = mid + 1;
        } else {
            return S16(kern + 22 + 6 * uint64_t(mid));
        }
    }
    return 0;
}

}  // namespace engine
