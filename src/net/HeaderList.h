#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zvr {

// The lines of a request header, in the order they are sent.
class THeaderList {
  public:
    void Add(const std::string& line) { lines_.push_back(line); }
    void Clear() { lines_.clear(); }
    void Delete(std::size_t index);
    std::size_t Count() const { return lines_.size(); }
    const std::string& operator[](std::size_t index) const { return lines_.at(index); }

    // Index of the first line with a ":" whose text before the first ":"
    // equals name ignoring ASCII case; -1 when there is none.
    int IndexOfName(const std::string& name) const;
    // A non-empty value replaces that line by "name: value" (appending one
    // when there is none); an empty value deletes the line.
    void SetHeaderValue(const std::string& name, const std::string& value);

    // Every line followed by CR LF.
    std::string Text() const;

  private:
    std::vector<std::string> lines_;
};

} // namespace zvr
