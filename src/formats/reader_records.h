#pragma once
// The record framing that Excel (BIFF) and Lotus worksheets share: a 16-bit type and a 16-bit
// length, little-endian, then the body. Reading never goes past the data: a record cut short fails
// with the offset it stands at.

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/reader_bytes.h"
#include "platform/status.h"

namespace norvane::formats {

struct Record {
    std::uint16_t type = 0;
    std::string_view body;
    std::size_t offset = 0;  // of the record header in the stream
};

class RecordStream {
  public:
    explicit RecordStream(std::string_view data) : data_(data) {}

    // The next record; false at the end of the data. A record cut short fails.
    Result<bool> next(Record& record) {
        if (pos_ >= data_.size()) return false;
        if (data_.size() - pos_ < 4) {
            return Status::invalid("the record at offset " + hex(pos_) +
                                   " is cut short (the file is truncated)");
        }
        record.offset = pos_;
        record.type = loadU16(data_.data() + pos_);
        std::size_t length = loadU16(data_.data() + pos_ + 2);
        if (data_.size() - pos_ - 4 < length) {
            return Status::invalid("record " + hex(record.type) + " at offset " + hex(pos_) +
                                   " says it holds " + std::to_string(length) + " bytes, only " +
                                   std::to_string(data_.size() - pos_ - 4) +
                                   " remain (the file is truncated)");
        }
        record.body = data_.substr(pos_ + 4, length);
        pos_ += 4 + length;
        return true;
    }
    // The type of the record that next() reads, or -1 at the end.
    int peekType() const {
        if (data_.size() - pos_ < 4 || pos_ >= data_.size()) return -1;
        return loadU16(data_.data() + pos_);
    }
    bool seek(std::size_t pos) {
        if (pos > data_.size()) return false;
        pos_ = pos;
        return true;
    }

  private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

}  // namespace norvane::formats
