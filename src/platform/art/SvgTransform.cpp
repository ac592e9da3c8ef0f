/*
 * Reads SVG transform lists into a single matrix, and splits a matrix back into position, scale
 * and rotation. Parsing moves one Reader along the text: a name, its bracketed numbers, then a
 * matrix multiplied onto the result. The first error abandons the whole list, so a caller never
 * gets part of one. Splitting is separate from parsing and refuses a matrix that the node
 * properties could not rebuild.
 */
#include "platform/art/SvgTransform.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace pimora::platform {
namespace {

bool isSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }

/// A cursor over the attribute text.
struct Reader {
  std::string_view text;
  std::size_t pos = 0;

  void skipSpace() {
    while (pos < text.size() && isSpace(text[pos])) ++pos;
  }
  /// Skips white space and at most one comma.
  void skipSeparator() {
    // A second comma is left in place, so "1,,2" fails when the next number is read.
    skipSpace();
    if (pos < text.size() && text[pos] == ',') {
      ++pos;
      skipSpace();
    }
  }
  bool atEnd() {
    skipSpace();
    return pos >= text.size();
  }
  bool consume(char ch) {
    skipSpace();
    if (pos < text.size() && text[pos] == ch) {
      ++pos;
      return true;
    }
    return false;
  }
  std::string_view word() {
    skipSpace();
    const std::size_t start = pos;
    while (pos < text.size() && std::isalpha(static_cast<unsigned char>(text[pos]))) ++pos;
    return text.substr(start, pos - start);
  }
  bool number(double& out) {
    skipSpace();
    // std::from_chars does not accept a leading plus sign, though SVG does.
    if (pos < text.size() && text[pos] == '+') ++pos;
    const char* begin = text.data() + pos;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(begin, end, out);
    if (result.ec != std::errc() || !std::isfinite(out)) return false;
    // Stops right after the number, so "10-5" reads as 10 and then -5 with no separator between
    // them.
    pos += static_cast<std::size_t>(result.ptr - begin);
    return true;
  }
};

double radians(double degrees) { return degrees * M_PI / 180.0; }

/// A clockwise rotation, exact at quarter turns.
Matrix rotation(double degrees) {
  const double quarters = degrees / 90.0;
  if (quarters == std::round(quarters)) {
    static constexpr double kSin[4] = {0, 1, 0, -1};
    // The inner fmod keeps the sign, so 4 is added before the second one. For -90 degrees,
    // quarters is -1 and q becomes 3, giving a sine of -1 and a cosine of 0, without the tiny
    // remainder that the library's cosine would leave.
    const int q = static_cast<int>(std::fmod(std::fmod(quarters, 4.0) + 4.0, 4.0));
    const double sn = kSin[q], cs = kSin[(q + 1) % 4];
    return Matrix{cs, sn, -sn, cs, 0, 0};
  }
  return Matrix::rotation(degrees);
}

/// Reads "(n1, n2, ...)" into args; returns the count, -1 on a syntax error.
int readArguments(Reader& reader, double (&args)[6]) {
  if (!reader.consume('(')) return -1;
  int count = 0;
  reader.skipSpace();
  while (!reader.consume(')')) {
    // The count is tested before the read, so a seventh number is an error and not a write past
    // the array.
    if (count == 6 || !reader.number(args[count])) return -1;
    ++count;
    reader.skipSeparator();
  }
  return count;
}

std::optional<Matrix> makeTransform(std::string_view name, const double (&v)[6], int n) {
  // A name with the wrong number of arguments falls through to nullopt, as an unknown name does.
  if (name == "matrix" && n == 6) return Matrix{v[0], v[1], v[2], v[3], v[4], v[5]};
  if (name == "translate" && (n == 1 || n == 2))
    return Matrix::translation(v[0], n == 2 ? v[1] : 0);
  if (name == "scale" && (n == 1 || n == 2)) return Matrix::scaling(v[0], n == 2 ? v[1] : v[0]);
  if (name == "rotate" && n == 1) return rotation(v[0]);
  if (name == "rotate" && n == 3) {
    // Moves the centre to the origin, turns, and moves back: rotate(90 10 0) leaves (10, 0) in
    // place and takes (20, 0) to (10, 10).
    return Matrix::translation(v[1], v[2]) * rotation(v[0]) * Matrix::translation(-v[1], -v[2]);
  }
  if (name == "skewX" && n == 1) return Matrix{1, 0, std::tan(radians(v[0])), 1, 0, 0};
  if (name == "skewY" && n == 1) return Matrix{1, std::tan(radians(v[0])), 0, 1, 0, 0};
  return std::nullopt;
}

}  // namespace

std::optional<Matrix> parseSvgTransform(std::string_view text) {
  Reader reader{text};
  Matrix result;
  while (!reader.atEnd()) {
    const std::string_view name = reader.word();
    if (name.empty()) return std::nullopt;
    double args[6] = {};
    const int count = readArguments(reader, args);
    if (count < 0) return std::nullopt;
    const std::optional<Matrix> step = makeTransform(name, args, count);
    if (!step) return std::nullopt;
    // Multiplied on the right, so the last transform in the text acts on a point first.
    result = result * *step;
    reader.skipSeparator();
  }
  return result;
}

std::optional<NodeTransform> decomposeTransform(const Matrix& m) {
  const double scaleX = std::hypot(m.a, m.b);
  const double det = m.determinant();
  if (scaleX < 1e-12 || std::abs(det) < 1e-12 || !std::isfinite(det)) return std::nullopt;
  // scaleX is a length and so positive; a mirror image shows in the sign of scaleY. scale(-1, 1)
  // comes out as scaleX 1, scaleY -1 and a rotation of 180 degrees.
  const double scaleY = det / scaleX;
  const double cs = m.a / scaleX, sn = m.b / scaleX;
  // Without skew the second column is the first one turned a quarter, times scaleY.
  const double tolerance = 1e-6 * std::max({1.0, std::abs(scaleX), std::abs(scaleY)});
  if (std::abs(m.c + scaleY * sn) > tolerance || std::abs(m.d - scaleY * cs) > tolerance) {
    return std::nullopt;
  }
  NodeTransform t;
  t.x = m.tx;
  t.y = m.ty;
  t.scaleX = scaleX;
  t.scaleY = scaleY;
  t.rotation = std::atan2(sn, cs) * 180.0 / M_PI;
  if (std::abs(t.rotation) < 1e-9) t.rotation = 0;
  return t;
}

}  // namespace pimora::platform
