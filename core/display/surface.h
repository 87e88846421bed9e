#pragma once

#include "conversions.h"
#include "palette.h"
#include "scalemapping.h"

#include <QImage>
#include <QRect>

#include <algorithm>
#include <climits>
#include <functional>

namespace display {

// A plot window's drawing surface: a white persistent image in user coordinates.
// Drawing writes straight into the image; whoever shows it hears of the changed
// rectangle through `changed` and repaints when it suits it.
class Surface {
public:
    enum DrawStyle { Solid = 0, Dashed = 1, Dotted = 2 };

    explicit Surface(QSize pixels);

    // The window changed size: the picture keeps its top-left part, the scale its values.
    void resize(QSize pixels);

    // (x1, y1) top-left, (x2, y2) bottom-right; equal ends are an invalid argument.
    void scale(double x1, double y1, double x2, double y2);
    // The default scale: twips from the top-left corner.
    void scaleTwips();
    void cls();
    void pset(double x, double y);
    void line(double x1, double y1, double x2, double y2);
    void lineTo(double x2, double y2); // from the pen position
    void circle(double x, double y, double radius);

    // The colour the picture is cleared to (white unless set); setting it clears it.
    void setBackColor(Color c);
    Color foreColor() const { return foreColor_; }
    void setForeColor(Color c) { foreColor_ = c; }
    int drawWidth() const { return drawWidth_; }
    void setDrawWidth(int w);
    int drawStyle() const { return drawStyle_; }
    void setDrawStyle(int s);

    const QImage& image() const { return image_; }
    const ScaleMapping& mapping() const { return mapping_; }
    // The colour of the image at user coordinates; white outside it.
    QRgb pixelAt(double x, double y) const;
    // Writes the image as a BMP file, whole or not at all: a file that cannot be written
    // is a runtime error, and the file that was there stays as it was.
    void savePicture(const QString& path) const;

    std::function<void(const QRect&)> changed;

    // Stamps one-pixel marks in a fixed colour, as fast as a bare write into the image;
    // the changed area is reported once, when the marker goes.
    class Marker {
    public:
        Marker(Surface& surface, Color color);
        ~Marker();
        Marker(const Marker&) = delete;
        Marker& operator=(const Marker&) = delete;

        void mark(double x, double y)
        {
            const QPointF p = surface_.toPixel(x, y);
            if (!(p.x() >= 0.0 && p.y() >= 0.0 && p.x() < width_ && p.y() < height_))
                return;
            markPixel(int(p.x()), int(p.y()));
        }

        // A mark at a pixel already found (from the surface's mapping), for scans that
        // place many marks in one pixel column.
        void markPixel(int px, int py)
        {
            if (px < 0 || py < 0 || px >= int(width_) || py >= int(height_))
                return;
            reinterpret_cast<QRgb*>(bits_ + py * bytesPerLine_)[px] = rgb_;
            // Stored only when the area grows: an unconditional store of all four
            // would make every mark wait for the previous one's stores.
            if (px < left_)
                left_ = px;
            if (px > right_)
                right_ = px;
            if (py < top_)
                top_ = py;
            if (py > bottom_)
                bottom_ = py;
        }

    private:
        Surface& surface_;
        QRgb rgb_;
        double width_, height_;
        uchar* bits_;
        qsizetype bytesPerLine_;
        int left_ = INT_MAX, right_ = INT_MIN, top_ = INT_MAX, bottom_ = INT_MIN;
    };

private:
    // Inline: scans mark a million points through it.
    QPointF toPixel(double x, double y) const
    {
        return mapping_.toPixel(double(toSingle(x)), double(toSingle(y)));
    }
    void stamp(QPointF centre);
    void drawThinLine(QPointF a, QPointF b);
    void drawWideLine(QPointF a, QPointF b);
    void drawLargeCircle(QPointF centre, double radius);
    void notify(const QRect& r)
    {
        if (changed)
            changed(r);
    }

    QImage image_;
    QRgb paper_ = 0xFFFFFFFF;
    ScaleMapping mapping_;
    Color foreColor_ = rgbBlack;
    int drawWidth_ = 1;
    int drawStyle_ = Solid;
    double penX_ = 0.0, penY_ = 0.0;
    bool twipsScale_ = true;
};

} // namespace display
