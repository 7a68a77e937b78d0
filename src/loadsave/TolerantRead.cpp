// The tolerant reading of a song. It walks the bytes exactly as the strict reader does (the same
// counts, the same overruns of a chunk's length, the same quiet end inside a tag), so that what it
// hands back reads, event for event, as players read the original.
#include "TolerantRead.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Data bytes of a channel message by the status's high nibble.
constexpr int kDataBytes[16] = {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 1, 1, 2, 0};

class Walker {
public:
  explicit Walker(const std::vector<unsigned char>& in) : in_(in) {}

  bool Run(TolerantSong& out) {
    out = TolerantSong{};
    if (!Tag("MThd")) return false;
    // Counted as the reader counts, in 32 bits that wrap: a length past 2^31 may count down to a
    // large positive number again.
    uint32_t left = Dword();
    Word();  // format
    const auto ntrks = static_cast<int16_t>(Word());
    Word();  // division
    left -= 6;
    while (static_cast<int32_t>(left) > 0 && !failed_) {
      Byte();
      --left;
    }
    if (failed_ || ntrks <= 0) return false;  // no declared track to keep apart from what follows
    out.bytes.assign(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(pos_));

    for (int track = 0; track < ntrks; ++track) {
      const size_t tagAt = pos_;
      if (!Tag("MTrk")) {
        if (failed_) return false;
        pos_ = tagAt;  // a quiet end: the input stops inside the tag, as the strict reader allows
        out.bytes.insert(out.bytes.end(), in_.begin() + static_cast<std::ptrdiff_t>(tagAt), in_.end());
        pos_ = in_.size();
        break;
      }
      ++out.tracksBegun;
      const uint32_t declared = Dword();
      if (failed_) return false;
      std::vector<unsigned char> body;
      const int added = Track(static_cast<int32_t>(declared), body);
      if (failed_) return false;
      const uint64_t length = uint64_t{declared} + static_cast<uint64_t>(added);
      if (added > 0 && length > INT32_MAX) return false;  // would read as a chunk of another length
      out.continuedStatuses += added;
      const unsigned char head[8] = {'M', 'T', 'r', 'k', static_cast<unsigned char>(length >> 24),
                                     static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 8),
                                     static_cast<unsigned char>(length)};
      out.bytes.insert(out.bytes.end(), head, head + 8);
      out.bytes.insert(out.bytes.end(), body.begin(), body.end());
    }
    out.tail.assign(in_.begin() + static_cast<std::ptrdiff_t>(pos_), in_.end());
    // Nothing tolerated means the strict reader's fault lies where this walk does not look.
    return out.continuedStatuses > 0 || !out.tail.empty();
  }

private:
  const std::vector<unsigned char>& in_;
  size_t pos_ = 0;
  bool failed_ = false;

  int Byte() {
    if (pos_ >= in_.size()) {
      failed_ = true;
      return 0;
    }
    return in_[pos_++];
  }
  uint32_t Dword() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint32_t>(Byte());
    return v;
  }
  uint16_t Word() {
    const int hi = Byte();
    return static_cast<uint16_t>((hi << 8) | Byte());
  }
  // False at a mismatch (failed_ set) or at the end of the input (failed_ clear).
  bool Tag(const char* tag) {
    for (int i = 0; i < 4; ++i) {
      if (pos_ >= in_.size()) return false;
      if (in_[pos_++] != static_cast<unsigned char>(tag[i])) {
        failed_ = true;
        return false;
      }
    }
    return true;
  }

  // One track's events as the strict reader counts them, copied to body; returns how many status
  // bytes were put back. Running status goes on after a meta or sysex event with the last channel
  // status of the track, as players do; with none before it, the song is refused as before.
  int Track(int32_t declared, std::vector<unsigned char>& body) {
    int64_t left = declared;
    int status = 0, lastChannel = 0, added = 0;
    const size_t start = pos_;
    auto copyFrom = [&](size_t from) {
      body.insert(body.end(), in_.begin() + static_cast<std::ptrdiff_t>(from), in_.begin() + static_cast<std::ptrdiff_t>(pos_));
    };
    size_t copied = start;
    while (left > 0 && !failed_) {
      const size_t eventStart = pos_;
      int c;
      do c = Byte();
      while ((c & 0x80) && !failed_);  // the delta
      c = Byte();
      if (failed_) break;
      const bool running = c < 0x80;
      if (!running) {
        status = c;
        if (c < 0xF0) lastChannel = c;
      } else if (status == 0) {
        failed_ = true;
        break;
      } else if (status >= 0xF0) {
        if (lastChannel == 0) {
          failed_ = true;
          break;
        }
        // The status goes in right before the data byte that continued it.
        pos_ -= 1;
        copyFrom(copied);
        copied = pos_;
        body.push_back(static_cast<unsigned char>(lastChannel));
        pos_ += 1;
        status = lastChannel;
        ++added;
      }
      if (status < 0xF0) {
        if (!running) Byte();
        if (kDataBytes[status >> 4] > 1) Byte();
      } else if (c == 0xFF || c == 0xF0 || c == 0xF7) {
        if (c == 0xFF) Byte();  // the meta type
        uint32_t length = 0;
        int b;
        do {
          b = Byte();
          length = (length << 7) + static_cast<uint32_t>(b & 0x7F);
        } while ((b & 0x80) && !failed_);
        if (length > in_.size() - pos_) failed_ = true;
        else pos_ += length;
      } else {
        failed_ = true;  // 0xF1-0xF6, 0xF8-0xFE
      }
      left -= static_cast<int64_t>(pos_ - eventStart);
    }
    copyFrom(copied);
    return added;
  }
};

std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

bool ReadTolerantly(const std::vector<unsigned char>& bytes, TolerantSong& out) {
  return Walker(bytes).Run(out);
}

std::string TolerantNotice(const TolerantSong& song) {
  std::string notice;
  if (!song.tail.empty()) {
    notice = "This song has " + Count(song.tail.size(), "byte", "bytes") + " after its last track";
    if (song.tail.size() >= 4 && std::memcmp(song.tail.data(), "MThd", 4) == 0) notice += " (another song glued on)";
    notice += ". Palimar keeps them.";
  }
  if (song.continuedStatuses > 0) {
    if (!notice.empty()) notice += "\n";
    notice += "This song continues running status after a meta or system exclusive event (" +
              Count(static_cast<size_t>(song.continuedStatuses), "event", "events") +
              "), as players read it. A save writes those events with their status byte.";
  }
  return notice;
}
