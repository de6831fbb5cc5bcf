// Build tool: renders an SVG picture into a square PNG, or into a Windows icon file holding it at
// several sizes.
//   zel-render-icon IN.svg SIZE OUT.png
//   zel-render-icon IN.svg SIZE[,SIZE...] OUT.ico
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QSvgRenderer>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QImage Render(QSvgRenderer &Renderer, int Size) {
    QImage Image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    QPainter Painter(&Image);
    Painter.setRenderHint(QPainter::Antialiasing);
    Renderer.render(&Painter);
    return Image;
}

QByteArray Png(const QImage &Image) {
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, "PNG");
    return Bytes;
}

template <typename T> void Append(QByteArray &Out, T Value) {
    char Bytes[sizeof(T)];
    qToLittleEndian(Value, Bytes);
    Out.append(Bytes, sizeof(T));
}

// An .ico file: its header, one directory entry per picture, then the pictures as PNGs (which
// Windows reads in icons since Vista). Sizes are 1 to 256; 256 is written as 0.
QByteArray Ico(QSvgRenderer &Renderer, const std::vector<int> &Sizes) {
    std::vector<QByteArray> Pictures;
    for (const int Size : Sizes)
        Pictures.push_back(Png(Render(Renderer, Size)));
    QByteArray Out;
    Append<quint16>(Out, 0);
    Append<quint16>(Out, 1); // an icon, not a cursor
    Append<quint16>(Out, static_cast<quint16>(Sizes.size()));
    quint32 Offset = 6 + 16 * static_cast<quint32>(Sizes.size());
    for (size_t I = 0; I < Sizes.size(); ++I) {
        const auto Side = static_cast<quint8>(Sizes[I] == 256 ? 0 : Sizes[I]);
        Append<quint8>(Out, Side);
        Append<quint8>(Out, Side);
        Append<quint8>(Out, 0); // no palette
        Append<quint8>(Out, 0);
        Append<quint16>(Out, 1);  // planes
        Append<quint16>(Out, 32); // bits per pixel
        Append<quint32>(Out, static_cast<quint32>(Pictures[I].size()));
        Append<quint32>(Out, Offset);
        Offset += static_cast<quint32>(Pictures[I].size());
    }
    for (const QByteArray &Picture : Pictures)
        Out.append(Picture);
    return Out;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: zel-render-icon IN.svg SIZE OUT.png | IN.svg SIZE[,SIZE...] OUT.ico\n");
        return 2;
    }
    // Pictures with text need the font database, which needs an application; no display is.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication App(argc, argv);
    const QString Out = QString::fromLocal8Bit(argv[3]);
    const bool WantIco = Out.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive);
    std::vector<int> Sizes;
    for (const QString &Text : QString::fromLocal8Bit(argv[2]).split(QLatin1Char(','))) {
        bool Number = false;
        const int Size = Text.toInt(&Number);
        Sizes.push_back(Number && Size > 0 && (!WantIco || Size <= 256) ? Size : 0);
    }
    QSvgRenderer Renderer(QString::fromLocal8Bit(argv[1]));
    const bool SizesFit = WantIco ? !Sizes.empty() : Sizes.size() == 1;
    if (!Renderer.isValid() || !SizesFit || std::find(Sizes.begin(), Sizes.end(), 0) != Sizes.end()) {
        std::fprintf(stderr, "zel-render-icon: %s: not a picture, or a wrong size %s\n", argv[1], argv[2]);
        return 1;
    }
    bool Written = false;
    if (WantIco) {
        QFile File(Out);
        const QByteArray Bytes = Ico(Renderer, Sizes);
        Written = File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size() && File.flush();
    } else {
        Written = Render(Renderer, Sizes.front()).save(Out, "PNG");
    }
    if (!Written) {
        std::fprintf(stderr, "zel-render-icon: %s: cannot be written\n", argv[3]);
        return 1;
    }
    return 0;
}
