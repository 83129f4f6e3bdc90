#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace platform::gui {

// An image list: pictures of one size, each under its key, in the order they were added.
class ImageList {
  public:
    void Add(const QString& key, const QPixmap& picture) { images_.emplace_back(key, picture); }
    QPixmap ListImages(const QString& key) const {
        for (const auto& [imageKey, picture] : images_)
            if (imageKey == key)
                return picture;
        return {};
    }
    QStringList Keys() const {
        QStringList keys;
        for (const auto& image : images_)
            keys << image.first;
        return keys;
    }

  private:
    std::vector<std::pair<QString, QPixmap>> images_;
};

} // namespace platform::gui
