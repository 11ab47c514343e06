#include "platform/uikit.h"

#include <mutex>

namespace {

// The host's pasteboard: a list of items behind a lock, because the channel writes it on the main
// thread while plugins read it on the call thread.
class HostPasteboard : public UIPasteboard {
 public:
  std::shared_ptr<NSData> dataForPasteboardType(const std::string& pasteboardType) const override {
    std::lock_guard lock(mutex_);
    for (const auto& item : items_) {
      if (auto found = item.data.find(pasteboardType); found != item.data.end()) {
        return found->second;
      }
    }
    return nullptr;
  }

  std::optional<std::vector<std::shared_ptr<NSURL>>> URLs() const override {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<NSURL>> urls;
    for (const auto& item : items_) {
      if (item.url) {
        urls.push_back(item.url);
      }
    }
    if (urls.empty()) {
      return std::nullopt;
    }
    return urls;
  }

  void setDataForPasteboardType(std::shared_ptr<NSData> data, const std::string& pasteboardType) override {
    Item item;
    if (data) {
      item.data.emplace(pasteboardType, std::move(data));
    }
    std::vector<Item> items;
    items.push_back(std::move(item));
    setItems(std::move(items));
  }

  void setURLs(std::vector<std::shared_ptr<NSURL>> urls) override {
    std::vector<Item> items;
    for (auto& url : urls) {
      items.push_back(Item{{}, std::move(url)});
    }
    setItems(std::move(items));
  }

  void setItems(std::vector<Item> items) override {
    std::vector<Item> previous;
    {
      std::lock_guard lock(mutex_);
      previous.swap(items_);
      items_ = std::move(items);
    }
    // `previous` may hold a large document; it is released outside the lock.
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Item> items_;
};

}  // namespace

std::shared_ptr<UIPasteboard> UIPasteboard::generalPasteboard() {
  static const auto pasteboard = std::make_shared<HostPasteboard>();
  return pasteboard;
}
