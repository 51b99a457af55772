// The software clipper of the common renderer: triangle lists are cut against the
// four sides of the clip rectangle in turn, the cut points getting interpolated
// texture coordinates and colours.

#include <cmath>
#include <cstring>

#include "Renderer/Renderer/RendererCommon.h"

namespace Engine {

namespace {

// A vertex this close to a side counts as lying on it.
constexpr float kOnLine = 0.01f;

// The class of a vertex against one side; kInside is the side the normal points to.
enum : uint8_t { kOutside = 0, kOnEdge = 1, kInside = 2 };

float Cross(const Vector2& u, const Vector2& v)
{
    return u.x * v.y - u.y * v.x;
}

}  // namespace

ClipEdge::ClipEdge()
    : mP0(0.0f, 0.0f), mP1(1.0f, 0.0f), mDirection(1.0f, 0.0f), mNormal(1.0f, 0.0f)
{
}

ClipEdge::ClipEdge(const Vector2& p0, const Vector2& p1) : mP0(p0), mP1(p1), mDirection(p1 - p0)
{
    // The normal is the direction turned a quarter turn, (-dy, dx), at unit length, and mDistance
    // puts p0 on the line, so normal.Dot(p) + mDistance is the signed distance of p. For example,
    // the top side has normal (0, 1) and distance -top, so a point at y = top + 5 scores 5,
    // inside.
    mNormal = Vector2(-mDirection.y, mDirection.x).Normalize();
    mDistance = -mNormal.Dot(p0);
}

bool ClipEdge::Intersect(const Vector2& a, const Vector2& b, float* t) const
{
    // Solves for the point a + t (b - a) on the edge's line as a ratio of two cross products, with
    // t = 0 at a and t = 1 at b. Parallel segments give a zero denominator and return false with t
    // = 0.
    const float denominator = Cross(b - a, mDirection);
    if (denominator == 0.0f) {
        *t = 0.0f;
        return false;
    }
    *t = Cross(mP0 - a, mDirection) / denominator;
    return true;
}

void LerpColorBytes(const uint8_t a[4], const uint8_t b[4], uint8_t out[4], float t)
{
    for (int i = 0; i < 4; ++i) {
        // Each channel is interpolated, then truncated toward zero and clamped to 0-255: 10 to 20
        // at t = 0.55 gives 15.5, stored as 15.
        const float value = static_cast<float>(a[i]) + (static_cast<float>(b[i]) - a[i]) * t;
        int truncated = 0;
        if (value > 0.0f)
            truncated = value >= 255.0f ? 255 : static_cast<int>(value);
        out[i] = static_cast<uint8_t>(truncated);
    }
}

namespace {

uint32_t LerpColorWord(uint32_t a, uint32_t b, float t)
{
    uint8_t ab[4], bb[4], ob[4];
    // Works on the word's bytes in memory order, so each channel is interpolated on its own
    // whatever the byte order.
    std::memcpy(ab, &a, 4);
    std::memcpy(bb, &b, 4);
    LerpColorBytes(ab, bb, ob, t);
    uint32_t out;
    std::memcpy(&out, ob, 4);
    return out;
}

}  // namespace

void LerpVertex(const TexturedVertex& a, const TexturedVertex& b, TexturedVertex& out, float t)
{
    out.x = a.x + t * (b.x - a.x);
    out.y = a.y + t * (b.y - a.y);
    // Cut points get depth 0 rather than an interpolated depth.
    out.z = 0.0f;
    out.u = a.u + t * (b.u - a.u);
    out.v = a.v + t * (b.v - a.v);
    out.color = LerpColorWord(a.color, b.color, t);
    out.colorRGBA = LerpColorWord(a.colorRGBA, b.colorRGBA, t);
}

bool RendererCommon::ClipPass(const ClipEdge& edge, std::vector<TexturedVertex>& source,
                              std::vector<TexturedVertex>& destination, bool* changed)
{
    const int n = static_cast<int>(source.size());
    // The class, edge, hit and intersection lists are RendererCommon members that every pass
    // reuses, so their storage is kept between calls.
    mClipClasses.resize(static_cast<size_t>(n));
    int outside = 0;
    int inside = 0;
    for (int i = 0; i < n; ++i) {
        const float s = edge.mNormal.Dot(Vector2(source[i].x, source[i].y)) + edge.mDistance;
        uint8_t cls = kOnEdge;
        if (s < -kOnLine)
            cls = kOutside;
        else if (s > kOnLine)
            cls = kInside;
        mClipClasses[size_t(i)] = cls;
        outside += cls == kOutside;
        inside += cls == kInside;
    }
    if (inside == 0)
        return false;  // nothing of the batch is left
    if (outside == 0) {
        destination.assign(source.begin(), source.end());
        return true;
    }
    *changed = true;

    // Cut every edge of every triangle whose ends lie strictly on both sides. Edges
    // shared by two triangles are cut once for each.
    mClipEdges.resize(static_cast<size_t>(n));
    mClipEdgeHits.resize(static_cast<size_t>(n));
    mClipIntersections.clear();
    mClipIntersections.reserve(static_cast<size_t>(n));
    for (int i = 0; i + 2 < n; i += 3) {
        // Entries i, i+1 and i+2 join A-B, B-C and C-A, so a triangle's three hits sit at the same
        // indices as its corners.
        mClipEdges[size_t(i)] = {i, i + 1};
        mClipEdges[size_t(i + 1)] = {i + 1, i + 2};
        mClipEdges[size_t(i + 2)] = {i + 2, i};
    }
    for (int e = 0; e < n; ++e) {
        const auto [a, b] = mClipEdges[size_t(e)];
        const uint8_t ca = mClipClasses[size_t(a)];
        const uint8_t cb = mClipClasses[size_t(b)];
        // Only an edge with one end strictly inside and the other strictly outside is cut; an end
        // on the side needs no new vertex.
        if (ca == cb || ca == kOnEdge || cb == kOnEdge) {
            mClipEdgeHits[size_t(e)] = -1;
            continue;
        }
        float t = 0.0f;
        edge.Intersect(Vector2(source[size_t(a)].x, source[size_t(a)].y),
                       Vector2(source[size_t(b)].x, source[size_t(b)].y), &t);
        TexturedVertex cut;
        LerpVertex(source[size_t(a)], source[size_t(b)], cut, t);
        mClipEdgeHits[size_t(e)] = static_cast<int>(mClipIntersections.size());
        mClipIntersections.push_back(cut);
    }

    // Each triangle emits at most two triangles, so 2n vertices are enough; the list is cut back
    // to what was written at the end.
    destination.resize(static_cast<size_t>(2 * n));
    int written = 0;
    auto emit = [&](const TexturedVertex& p, const TexturedVertex& q, const TexturedVertex& r) {
        destination[size_t(written)] = p;
        destination[size_t(written + 1)] = q;
        destination[size_t(written + 2)] = r;
        written += 3;
    };
    for (int i = 0; i + 2 < n; i += 3) {
        const TexturedVertex& A = source[size_t(i)];
        const TexturedVertex& B = source[size_t(i + 1)];
        const TexturedVertex& C = source[size_t(i + 2)];
        const uint8_t cA = mClipClasses[size_t(i)];
        const uint8_t cB = mClipClasses[size_t(i + 1)];
        const uint8_t cC = mClipClasses[size_t(i + 2)];
        const int hAB = mClipEdgeHits[size_t(i)];
        const int hBC = mClipEdgeHits[size_t(i + 1)];
        const int hCA = mClipEdgeHits[size_t(i + 2)];
        // Bit 0 marks a cut A-B, bit 1 a cut B-C and bit 2 a cut C-A. Two cuts leave one corner
        // alone on its side, and a single cut means the third corner lies on the side. All three
        // edges cannot be cut, because three corners on two sides put two of them together.
        const int mask = (hAB >= 0 ? 1 : 0) | (hBC >= 0 ? 2 : 0) | (hCA >= 0 ? 4 : 0);
        const TexturedVertex* AB = hAB >= 0 ? &mClipIntersections[size_t(hAB)] : nullptr;
        const TexturedVertex* BC = hBC >= 0 ? &mClipIntersections[size_t(hBC)] : nullptr;
        const TexturedVertex* CA = hCA >= 0 ? &mClipIntersections[size_t(hCA)] : nullptr;
        switch (mask) {
        case 0:
            // No edge crosses the side. The triangle stays only when a corner lies
            // inside: one that merely touches the side from outside lies wholly
            // outside the rectangle.
            if (cA == kInside || cB == kInside || cC == kInside)
                emit(A, B, C);
            break;
        // Every emitted triangle keeps the cyclic order A, B, C, so the winding of the source
        // triangle survives.
        case 1:
            if (cA == kOutside)
                emit(*AB, B, C);
            else
                emit(A, *AB, C);
            break;
        case 2:
            if (cB == kOutside)
                emit(A, *BC, C);
            else
                emit(A, B, *BC);
            break;
        case 3:
            // A lone outside corner leaves a quadrilateral, which is split into two triangles; a
            // lone inside corner leaves one triangle.
            if (cB == kOutside) {
                emit(A, *AB, C);
                emit(*AB, *BC, C);
            } else {
                emit(*AB, B, *BC);
            }
            break;
        case 4:
            if (cA == kOutside)
                emit(*CA, B, C);
            else
                emit(A, B, *CA);
            break;
        case 5:
            if (cA == kOutside) {
                emit(*CA, *AB, C);
                emit(*AB, B, C);
            } else {
                emit(A, *AB, *CA);
            }
            break;
        case 6:
            if (cC != kOutside) {
                emit(*CA, *BC, C);
            } else {
                emit(*CA, B, *BC);
                emit(A, B, *CA);
            }
            break;
        default:
            break;
        }
    }
    destination.resize(static_cast<size_t>(written));
    return true;
}

bool RendererCommon::ClipTriangles(const TexturedVertex* vertices, int triangleCount,
                                   std::vector<TexturedVertex>& output)
{
    const int n = triangleCount > 0 && vertices ? triangleCount * 3 : 0;
    output.assign(vertices, vertices + n);
    bool changed = false;

    const float left = mClipRect.x;
    const float top = mClipRect.y;
    const float right = mClipRect.x + mClipRect.width;
    const float bottom = mClipRect.y + mClipRect.height;
    // Clockwise around the rectangle on a y-down screen: every normal points inwards.
    const ClipEdge edges[4] = {
        ClipEdge(Vector2(0.0f, top), Vector2(1.0f, top)),
        ClipEdge(Vector2(right, 0.0f), Vector2(right, 1.0f)),
        ClipEdge(Vector2(1.0f, bottom), Vector2(0.0f, bottom)),
        ClipEdge(Vector2(left, 1.0f), Vector2(left, 0.0f)),
    };
    // Ping-pong between the output and the second list; four passes end in the output.
    std::vector<TexturedVertex>* source = &output;
    std::vector<TexturedVertex>* destination = &mClipSecond;
    for (const ClipEdge& edge : edges) {
        if (!ClipPass(edge, *source, *destination, &changed)) {
            output.clear();
            return true;
        }
        std::swap(source, destination);
    }
    // False only when every pass passed its batch through untouched.
    return changed;
}

}  // namespace Engine
