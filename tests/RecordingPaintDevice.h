// A paint device that draws nothing and writes down what reaches it: each picture drawn (where,
// and with which composition mode) and how many other drawing calls came. Tests use it to see
// how many block copies a context makes, and of what.
#pragma once

#include <vector>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

namespace zintra::testing {

class RecordingPaintEngine : public QPaintEngine {
public:
    struct Picture {
        QRect target;
        QSize size;  // of the part of the picture drawn
        QPainter::CompositionMode mode;
        bool opaque;  // the picture has no alpha channel
        // Whether what was there is replaced, not blended with.
        bool Replaces() const {
            return mode == QPainter::CompositionMode_Source ||
                   (opaque && mode == QPainter::CompositionMode_SourceOver);
        }
    };

    RecordingPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& changed) override {
        if (changed.state() & QPaintEngine::DirtyCompositionMode) {
            mode_ = changed.compositionMode();
        }
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags) override {
        pictures.push_back({r.toRect(), sr.size().toSize(), mode_, !image.hasAlphaChannel()});
    }
    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& sr) override {
        pictures.push_back({r.toRect(), sr.size().toSize(), mode_, !pixmap.hasAlphaChannel()});
    }
    void drawRects(const QRect*, int) override { ++otherCalls; }
    void drawRects(const QRectF*, int) override { ++otherCalls; }
    void drawPath(const QPainterPath&) override { ++otherCalls; }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++otherCalls; }
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override { ++otherCalls; }
    void drawLines(const QLineF*, int) override { ++otherCalls; }
    void drawLines(const QLine*, int) override { ++otherCalls; }
    void drawPoints(const QPointF*, int) override { ++otherCalls; }
    void drawPoints(const QPoint*, int) override { ++otherCalls; }
    void drawEllipse(const QRectF&) override { ++otherCalls; }
    void drawTextItem(const QPointF&, const QTextItem&) override { ++otherCalls; }
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override { ++otherCalls; }
    Type type() const override { return QPaintEngine::User; }

    std::vector<Picture> pictures;
    int otherCalls = 0;

private:
    QPainter::CompositionMode mode_ = QPainter::CompositionMode_SourceOver;
};

class RecordingPaintDevice : public QPaintDevice {
public:
    explicit RecordingPaintDevice(QSize size) : size_(size) {}
    ~RecordingPaintDevice() override = default;
    QPaintEngine* paintEngine() const override { return &engine_; }
    RecordingPaintEngine& engine() { return engine_; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return size_.width();
            case PdmHeight:
                return size_.height();
            case PdmWidthMM:
                return size_.width() * 254 / 960;
            case PdmHeightMM:
                return size_.height() * 254 / 960;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
            case PdmNumColors:
                return 0;
            case PdmDepth:
                return 32;
            default:
                return 0;
        }
    }

private:
    QSize size_;
    mutable RecordingPaintEngine engine_;
};

}  // namespace zintra::testing
