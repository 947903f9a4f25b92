#include "exporter/gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

#include "exporter/gif_size_model.h"

namespace valvetrain {
namespace {

using Indices = std::vector<GifPixelType>;
constexpr GifPixelType kTransparent = 2;

struct Rectangle {
  int left = 0, top = 0, width = FramePicture::kWidth, height = FramePicture::kHeight;
};

struct Frame {
  Rectangle area;
  Indices pixels;  // row by row, in the order they are stored
  bool transparent = false;
  bool interlaced = false;
};

// The order in which an image of `height` rows stores them.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  for (auto [first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
    for (int y = first; y < height; y += step) rows.push_back(y);
  }
  return rows;
}

GifPixelType Colour(const FramePicture& picture, int x, int y) {
  return picture.IsBlack(x, y) ? 0 : 1;
}

int Append(GifFileType* gif, const GifByteType* bytes, int size) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), size);
  return size;
}

class Encoder {
 public:
  explicit Encoder(int colours) {
    int error = 0;
    gif_ = EGifOpen(&bytes_, Append, &error);
    if (gif_ == nullptr) throw std::runtime_error(GifErrorString(error));
    EGifSetGifVersion(gif_, true);
    const GifColorType palette[4] = {{0, 0, 0}, {255, 255, 255}, {128, 128, 128}, {128, 128, 128}};
    ColorMapObject* map = GifMakeMapObject(colours, palette);
    if (map == nullptr) throw std::bad_alloc();
    const int result = EGifPutScreenDesc(gif_, FramePicture::kWidth, FramePicture::kHeight,
                                         map->BitsPerPixel, 1, map);
    GifFreeMapObject(map);
    Check(result);
  }
  ~Encoder() {
    if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  void PutLoopForever() {
    GifByteType name[] = "NETSCAPE2.0";
    GifByteType loops[] = {1, 0, 0};  // sub-block 1: repeat count 0, for ever
    Check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE));
    Check(EGifPutExtensionBlock(gif_, 11, name));
    Check(EGifPutExtensionBlock(gif_, 3, loops));
    Check(EGifPutExtensionTrailer(gif_));
  }

  void Put(const Frame& frame, int delay) {
    const GraphicsControlBlock control = {DISPOSE_DO_NOT, false, delay,
                                          frame.transparent ? kTransparent : NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    Check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension));
    const Rectangle& a = frame.area;
    Check(EGifPutImageDesc(gif_, a.left, a.top, a.width, a.height, frame.interlaced, nullptr));
    Indices row;
    for (int y = 0; y < a.height; ++y) {
      row.assign(frame.pixels.begin() + y * a.width, frame.pixels.begin() + (y + 1) * a.width);
      Check(EGifPutLine(gif_, row.data(), a.width));
    }
  }

  std::string Finish() {
    int error = 0;
    const int result = EGifCloseFile(gif_, &error);
    gif_ = nullptr;
    if (result != GIF_OK) throw std::runtime_error(GifErrorString(error));
    return std::move(bytes_);
  }

 private:
  void Check(int result) {
    if (result != GIF_OK) throw std::runtime_error(GifErrorString(gif_->Error));
  }

  std::string bytes_;
  GifFileType* gif_ = nullptr;
};

Frame Whole(const FramePicture& picture, bool interlaced = false) {
  Frame frame;
  frame.interlaced = interlaced;
  for (int y : RowOrder(FramePicture::kHeight, interlaced)) {
    for (int x = 0; x < FramePicture::kWidth; ++x) frame.pixels.push_back(Colour(picture, x, y));
  }
  return frame;
}

std::optional<Rectangle> Changed(const FramePicture& before, const FramePicture& after) {
  int left = FramePicture::kWidth, right = -1, top = FramePicture::kHeight, bottom = -1;
  for (int y = 0; y < FramePicture::kHeight; ++y) {
    for (int x = 0; x < FramePicture::kWidth; ++x) {
      if (before.IsBlack(x, y) == after.IsBlack(x, y)) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return std::nullopt;
  return Rectangle{left, top, right - left + 1, bottom - top + 1};
}

// Chooses, for each pixel that may be either its colour or transparent, the value that lets
// the compressor's greedy parse cover the most pixels with its next two strings, following its
// string table as the encoder builds it (minimum code size 2, cleared when full).
class StringChooser {
 public:
  StringChooser(Indices& pixels, const Indices& colours, const std::vector<bool>& either,
                bool look_ahead)
      : pixels_(pixels),
        colours_(colours),
        either_(either),
        look_ahead_(look_ahead),
        next_(kCodes) {}

  void Choose() {
    int previous = -1;
    for (size_t at = 0; at < pixels_.size(); at += best_path_.size()) {
      if (free_code_ >= kCodes - 1) {
        for (auto& n : next_) n.fill(-1);
        free_code_ = kFirstFree;
        previous = -1;
      }
      best_path_.clear();
      best_score_ = 0;
      shortest_end_ = 0;
      if (look_ahead_) {
        size_t longest = 0;
        for (GifPixelType first : Options(at)) {
          if (!MayStart(previous, first)) continue;
          Tentative entry(*this, previous, first, free_code_);
          longest = std::max(longest, 1 + Depth(first, at + 1));
        }
        shortest_end_ = longest > kEndsTried ? longest - kEndsTried : 0;
      }
      for (GifPixelType first : Options(at)) {
        if (!MayStart(previous, first)) continue;
        Tentative entry(*this, previous, first, free_code_);
        path_.assign(1, first);
        Walk(first, at + 1);
      }
      std::copy(best_path_.begin(), best_path_.end(),
                pixels_.begin() + static_cast<std::ptrdiff_t>(at));
      if (previous >= 0) next_[previous][best_path_.front()] = free_code_++;
      previous = best_code_;
    }
  }

 private:
  static constexpr int kCodes = 4096, kFirstFree = 6;
  static constexpr size_t kEndsTried = 3;  // the longest matches tried as ends, looking ahead

  // The string before gains its entry for the next string's first pixel as soon as that pixel
  // is read, so the next string may already use it.
  class Tentative {
   public:
    Tentative(StringChooser& chooser, int code, GifPixelType pixel, int entry)
        : next_(chooser.next_), code_(code), pixel_(pixel) {
      if (code_ >= 0) next_[code_][pixel_] = entry;
    }
    ~Tentative() {
      if (code_ >= 0) next_[code_][pixel_] = -1;
    }
    Tentative(const Tentative&) = delete;
    Tentative& operator=(const Tentative&) = delete;

   private:
    std::vector<std::array<int, 4>>& next_;
    int code_;
    GifPixelType pixel_;
  };

  // The values a pixel may take: its own, and the other one when it may be either.
  struct Choices {
    std::array<GifPixelType, 2> values;
    size_t count;
    const GifPixelType* begin() const { return values.data(); }
    const GifPixelType* end() const { return values.data() + count; }
  };

  Choices Options(size_t at) const {
    const GifPixelType pixel = pixels_[at];
    if (!either_[at]) return {{pixel, pixel}, 1};
    return {{pixel, pixel == kTransparent ? colours_[at] : kTransparent}, 2};
  }

  // A string ends where the pixel after it cannot extend it.
  bool MayStart(int previous, GifPixelType first) const {
    return previous < 0 || next_[previous][first] < 0;
  }

  // The most pixels from `at` that one string can cover right after string `previous`.
  size_t Longest(int previous, size_t at) {
    size_t longest = 0;
    for (GifPixelType first : Options(at)) {
      if (!MayStart(previous, first)) continue;
      Tentative entry(*this, previous, first, free_code_ + 1);
      longest = std::max(longest, 1 + Depth(first, at + 1));
    }
    return longest;
  }

  size_t Depth(int code, size_t at) const {
    size_t depth = 0;
    if (at == pixels_.size()) return depth;
    for (GifPixelType pixel : Options(at)) {
      if (const int child = next_[code][pixel]; child >= 0) {
        depth = std::max(depth, 1 + Depth(child, at + 1));
      }
    }
    return depth;
  }

  // Tries ending the string `path_` (code `code`, pixels up to `at`) here and at every longer
  // match, scoring each by the pixels it and the string after it cover.
  void Walk(int code, size_t at) {
    const bool may_end = at == pixels_.size() || !look_ahead_;
    const size_t after = may_end || path_.size() < shortest_end_ ? 0 : Longest(code, at);
    if (after > 0 || may_end) {
      const size_t score = path_.size() + after;
      if (score > best_score_ || (score == best_score_ && path_.size() > best_path_.size())) {
        best_score_ = score, best_path_ = path_, best_code_ = code;
      }
    }
    if (at == pixels_.size()) return;
    for (GifPixelType pixel : Options(at)) {
      if (const int child = next_[code][pixel]; child >= 0) {
        path_.push_back(pixel);
        Walk(child, at + 1);
        path_.pop_back();
      }
    }
  }

  Indices& pixels_;
  const Indices& colours_;
  const std::vector<bool>& either_;
  const bool look_ahead_;
  std::vector<std::array<int, 4>> next_;
  int free_code_ = kCodes;
  Indices path_, best_path_;
  size_t best_score_ = 0, shortest_end_ = 0;
  int best_code_ = -1;
};

// How the unchanged pixels of a changed rectangle start out: as they are, all transparent,
// continuing the run before them when that may be continued (else as they are), continuing the
// run before them when they are its colour (else transparent), or, taking each stretch of
// unchanged pixels between changed ones (in stored order, across row ends) at once, as they are
// when all of one colour (else transparent).
enum class Fill { kAsTheyAre, kTransparent, kRuns, kRunsOrTransparent, kOneColourStretches };

// Then, optionally, each pixel that may be either is chosen for the compressor's strings.
enum class Strings { kAsFilled, kLongest, kLookAhead };

Frame Filled(const FramePicture& before, const FramePicture& after, Rectangle area, Fill fill,
             Strings strings, bool interlaced) {
  Frame frame{area, {}, fill != Fill::kAsTheyAre, interlaced};
  std::vector<bool> unchanged;
  Indices colours;
  GifPixelType last = kTransparent;
  for (int row : RowOrder(area.height, interlaced)) {
    const int y = area.top + row;
    for (int x = area.left; x < area.left + area.width; ++x) {
      const GifPixelType colour = Colour(after, x, y);
      colours.push_back(colour);
      unchanged.push_back(colour == Colour(before, x, y));
      GifPixelType pixel = colour;
      if (unchanged.back() && last != colour) {
        if (fill == Fill::kTransparent || fill == Fill::kRunsOrTransparent ||
            (fill == Fill::kRuns && last == kTransparent)) {
          pixel = kTransparent;
        }
      }
      if (unchanged.back() && fill == Fill::kTransparent) pixel = kTransparent;
      frame.pixels.push_back(last = pixel);
    }
  }
  if (fill == Fill::kOneColourStretches) {
    for (size_t from = 0, to = 0; from < unchanged.size(); from = to) {
      for (to = from + 1; to < unchanged.size() && unchanged[to] == unchanged[from];) ++to;
      if (!unchanged[from]) continue;
      const auto first = colours.begin() + static_cast<std::ptrdiff_t>(from);
      const auto last_one = colours.begin() + static_cast<std::ptrdiff_t>(to);
      if (std::adjacent_find(first, last_one, std::not_equal_to<>()) != last_one) {
        std::fill(frame.pixels.begin() + static_cast<std::ptrdiff_t>(from),
                  frame.pixels.begin() + static_cast<std::ptrdiff_t>(to), kTransparent);
      }
    }
  }
  if (strings != Strings::kAsFilled) {
    StringChooser(frame.pixels, colours, unchanged, strings == Strings::kLookAhead).Choose();
  }
  return frame;
}

size_t EncodedSize(const Frame& frame) {
  LzwSizeModel model;
  for (GifPixelType pixel : frame.pixels) model.Put(pixel);
  return model.Bytes();
}

constexpr size_t kLookAheadStarts = 3;

Frame Smallest(const FramePicture& before, const FramePicture& after) {
  const std::optional<Rectangle> area = Changed(before, after);
  if (!area) return Frame{{0, 0, 1, 1}, {kTransparent}, true};
  Frame best;
  size_t best_size = 0;
  const auto keep_smaller = [&](Frame frame) {
    const size_t size = EncodedSize(frame);
    if (best.pixels.empty() || size < best_size) best = std::move(frame), best_size = size;
    return size;
  };
  struct Start {
    size_t size;
    Fill fill;
    bool interlaced;
  };
  std::vector<Start> starts;
  for (Fill fill : {Fill::kAsTheyAre, Fill::kTransparent, Fill::kRuns, Fill::kRunsOrTransparent,
                    Fill::kOneColourStretches}) {
    for (Strings strings : {Strings::kAsFilled, Strings::kLongest}) {
      for (bool interlaced : {false, true}) {
        if (fill == Fill::kAsTheyAre && strings != Strings::kAsFilled) continue;
        // Choosing strings from the stretches gains too little for its time.
        if (fill == Fill::kOneColourStretches && strings != Strings::kAsFilled) continue;
        const size_t size = keep_smaller(Filled(before, after, *area, fill, strings, interlaced));
        if (strings == Strings::kLongest) starts.push_back({size, fill, interlaced});
      }
    }
  }
  // Looking ahead costs more: only from the starts whose longest strings did best.
  if (best.transparent) {
    std::sort(starts.begin(), starts.end(),
              [](const Start& a, const Start& b) { return a.size < b.size; });
    for (size_t i = 0; i < std::min(starts.size(), kLookAheadStarts); ++i) {
      keep_smaller(
          Filled(before, after, *area, starts[i].fill, Strings::kLookAhead, starts[i].interlaced));
    }
  }
  return best;
}

}  // namespace

std::string EncodeAnimatedGif(const std::vector<FramePicture>& pictures, int delay,
                              GifFrames frames) {
  std::vector<Frame> encoded;
  for (size_t i = 0; i < pictures.size(); ++i) {
    if (frames == GifFrames::kWhole) {
      encoded.push_back(Whole(pictures[i]));
    } else if (i == 0) {
      Frame plain = Whole(pictures[i]), interlaced = Whole(pictures[i], true);
      encoded.push_back(EncodedSize(interlaced) < EncodedSize(plain) ? std::move(interlaced)
                                                                     : std::move(plain));
    } else {
      encoded.push_back(Smallest(pictures[i - 1], pictures[i]));
    }
  }
  const bool transparency =
      std::any_of(encoded.begin(), encoded.end(), [](const Frame& f) { return f.transparent; });
  Encoder encoder(transparency ? 4 : 2);
  encoder.PutLoopForever();
  for (const Frame& frame : encoded) encoder.Put(frame, delay);
  return encoder.Finish();
}

}  // namespace valvetrain
