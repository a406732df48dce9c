/*
 * Lists every picture the tool produces as PictureEntry values, each pairing an id, file kind,
 * size and description with a drawing function. Plain entries draw once; scalable ones keep a
 * scale-taking drawer and a plain draw that calls it at scale 1, and button entries come in
 * triples for the normal, hover and pressed looks. relativePath and highResolutionPath turn an
 * entry into the file name it is written to, from its kind and id.
 */
#include "catalogue.h"

#include "drawings.h"

namespace {

// Converts the UTF-8 literals to QString so the Chinese text in descriptions comes through intact.
PictureEntry pictureEntry(int id, FileKind kind, QSize size, const char* shows, const char* usedBy,
                          std::function<QImage()> draw)
{
    return PictureEntry{
        id, kind, size, QString::fromUtf8(shows), QString::fromUtf8(usedBy), std::move(draw)};
}

// A PNG picture drawn at any scale, with its high-resolution variant.
PictureEntry scalablePicture(int id, QSize size, const QString& shows, const char* usedBy,
                             const std::function<QImage(qreal)>& draw)
{
    // Built through pictureEntry with an empty description, then shows is replaced, because
    // callers pass an already formatted QString rather than a literal.
    PictureEntry entry =
        pictureEntry(id, FileKind::Png, size, "", usedBy, [draw] { return draw(1); });
    entry.shows = shows;
    // Keeps the scale-taking drawer alongside, for drawing the picture at a higher resolution.
    entry.drawAtScale = draw;
    return entry;
}

// A button's three looks under their three numbers.
void addButton(QList<PictureEntry>& list, int normal, int hover, int pressed, QSize size,
               const char* what, const char* usedBy,
               const std::function<QImage(ButtonLook, qreal)>& draw)
{
    const QString name = QString::fromUtf8(what);
    // Ids are taken in the order normal, hover, pressed whatever their values; maximize, for
    // instance, is 220, 213, 228.
    const std::pair<int, ButtonLook> looks[] = {
        {normal, ButtonLook::Normal}, {hover, ButtonLook::Hover}, {pressed, ButtonLook::Pressed}};
    const char* lookNames[] = {", normal", ", hover", ", pressed"};
    for (int i = 0; i < 3; ++i) {
        const ButtonLook look = looks[i].second;
        // The look is captured by value per iteration, so each of the three entries draws its own
        // look, and each is named like "close button, hover".
        list << scalablePicture(looks[i].first, size, name + QLatin1StringView(lookNames[i]),
                                usedBy, [draw, look](qreal scale) { return draw(look, scale); });
    }
}

} // namespace

QList<PictureEntry> catalogue()
{
    QList<PictureEntry> list;

    // Window backgrounds: page rectangles as the windows place their pages.
    list << pictureEntry(
        129, FileKind::Bitmap, {640, 414}, "login window background", "login window", [] {
            // The page rectangle's top equals the second value here and in the other three window
            // backgrounds (18, 18, 30, 31); this rectangle, 16,18 sized 619x380, is the geometry
            // the login form's page view is checked against in the skinned window test.
            return drawWindowBackground({{640, 414}, 18, QRect(16, 18, 619, 380), 8});
        });
    list << pictureEntry(155, FileKind::Bitmap, {429, 182},
                         "save confirmation background with heading \"保存截图\" and the message",
                         "save confirmation", [] { return drawSaveConfirmationBackground(); });
    list << pictureEntry(156, FileKind::Bitmap, {111, 119},
                         "capture info box: heading \"屏幕截图\", two instructions",
                         "capture window", [] { return drawCaptureInfoBox(); });
    list << pictureEntry(
        258, FileKind::Bitmap, {430, 414}, "server selection background", "server selection window",
        [] {
            return drawWindowBackground({{430, 414}, 18, QRect(5, 18, 419, 388), 6});
        });
    list << pictureEntry(
        280, FileKind::Bitmap, {429, 421}, "settings background", "settings window", [] {
            return drawWindowBackground({{429, 421}, 30, QRect(5, 30, 418, 384), 8});
        });
    list << pictureEntry(
        282, FileKind::Bitmap, {278, 262}, "floating tips background", "floating tips window", [] {
            return drawWindowBackground({{278, 262}, 31, QRect(6, 31, 267, 226), 8});
        });

    // Title band pieces.
    const char* band = "game window title band";
    const struct
    {
        int id;
        TitlePiece piece;
        QSize size;
        const char* shows;
    } pieces[] = {
        {203, TitlePiece::Left, {115, 31}, "title band, left piece with the emblem"},
        {204, TitlePiece::Name, {66, 31}, "title band, dark piece under the game's name"},
        {205, TitlePiece::Join, {43, 31}, "title band, slanted join from dark to gold"},
        {172, TitlePiece::Fill, {108, 31}, "title band, gold filler"},
        {206, TitlePiece::Right, {49, 31}, "title band, right end"},
    };
    // Each lambda copies its piece record, so it stays valid after the local array goes out of
    // scope.
    for (const auto& p : pieces)
        list << scalablePicture(p.id, p.size, QString::fromUtf8(p.shows), band, [p](qreal scale) {
            return drawTitlePiece(p.piece, p.size, scale);
        });

    // Round window buttons.
    const auto round = [](RoundGlyph glyph) {
        return
            [glyph](ButtonLook look, qreal scale) { return drawRoundButton(glyph, look, scale); };
    };
    // This triple 207, 208, 227 is the one the skinned window test loads for its close button.
    addButton(list, 207, 208, 227, {22, 22}, "close button",
              "game, login, settings, tips windows, save confirmation", round(RoundGlyph::Close));
    addButton(list, 209, 210, 230, {22, 22}, "minimize button", "game and login windows",
              round(RoundGlyph::Minimize));
    addButton(list, 220, 213, 228, {22, 22}, "maximize button", "game window",
              round(RoundGlyph::Maximize));
    addButton(list, 221, 217, 229, {22, 22}, "restore button", "game window",
              round(RoundGlyph::Restore));

    // Title band buttons, labelled.
    addButton(list, 211, 212, 231, {42, 19}, "select-server button \"选服\"", band,
              [](ButtonLook look, qreal scale) { return drawSelectServerButton(look, scale); });
    // Captures glyph, label pointer and size by value; the labels are string literals, so the
    // pointer outlives the catalogue call.
    const auto tool = [](ToolGlyph glyph, const char* label, QSize size) {
        return [=](ButtonLook look, qreal scale) {
            return drawToolbarButton(glyph, QString::fromUtf8(label), size, look, scale);
        };
    };
    addButton(list, 224, 214, 234, {60, 31}, "full-screen button \"全屏\"", band,
              tool(ToolGlyph::FullScreen, "全屏", {60, 31}));
    addButton(list, 225, 216, 235, {58, 31}, "more button \"更多\"", band,
              tool(ToolGlyph::More, "更多", {58, 31}));
    addButton(list, 222, 218, 232, {58, 31}, "recharge button \"充值\"", band,
              tool(ToolGlyph::Recharge, "充值", {58, 31}));
    addButton(list, 223, 215, 233, {58, 31}, "hide-game button \"隐藏\"", band,
              tool(ToolGlyph::Hide, "隐藏", {58, 31}));
    addButton(list, 226, 219, 236, {59, 31}, "refresh button \"刷新\"", band,
              tool(ToolGlyph::Refresh, "刷新", {59, 31}));

    // More-functions popup.
    const char* popup = "more-functions popup";
    list << pictureEntry(239, FileKind::Png, {82, 96}, "popup background", popup,
                         [] { return drawPopupBackground(); });
    // Normal and highlighted items alternate under consecutive ids; only normal rows carry an
    // English name, and only the normal branch below reads it, so the null pointers in highlighted
    // rows are never formatted.
    const struct
    {
        int id;
        PopupGlyph glyph;
        const char* label;
        const char* english; // for the table
        QSize size;
        bool highlighted;
    } items[] = {
        {248, PopupGlyph::HomePage, "游戏官网", "game home page", {79, 26}, false},
        {249, PopupGlyph::HomePage, "游戏官网", nullptr, {79, 26}, true},
        {250, PopupGlyph::Screenshot, "屏幕截图", "screenshot", {79, 23}, false},
        {251, PopupGlyph::Screenshot, "屏幕截图", nullptr, {79, 23}, true},
        {252, PopupGlyph::CleanCache, "清理缓存", "cache cleaning", {79, 24}, false},
        {253, PopupGlyph::CleanCache, "清理缓存", nullptr, {79, 23}, true},
        {254, PopupGlyph::Settings, "游戏设置", "settings", {78, 23}, false},
        {255, PopupGlyph::Settings, "游戏设置", nullptr, {78, 23}, true},
    };
    for (const auto& i : items) {
        const QString label = QString::fromUtf8(i.label);
        const QString shows = i.highlighted
                                  ? QStringLiteral("popup item \"%1\", highlighted").arg(label)
                                  : QStringLiteral("popup item \"%1\" (%2), normal")
                                        .arg(label, QLatin1StringView(i.english));
        // Copies the row and the converted label into the lambda, since both the array and the
        // loop variable end with the function.
        list << scalablePicture(i.id, i.size, shows, popup, [i, label](qreal scale) {
            return drawPopupItem(i.glyph, label, i.size, i.highlighted, scale);
        });
    }

    // Save confirmation buttons.
    addButton(list, 245, 246, 247, {76, 26}, "save button \"保存\"", "save confirmation",
              [](ButtonLook look, qreal scale) {
                  return drawDialogButton(QStringLiteral("保存"), true, look, scale);
              });
    addButton(list, 242, 243, 244, {76, 26}, "cancel button \"取消\"", "save confirmation",
              [](ButtonLook look, qreal scale) {
                  return drawDialogButton(QStringLiteral("取消"), false, look, scale);
              });

    // Overlay mask.
    list << pictureEntry(275, FileKind::Png, {1, 1}, "overlay tile, black at alpha 230",
                         "overlay mask window", [] { return drawOverlayTile(); });
    // Spinner frames take ids 276 to 279 and are numbered 1 to 4 in their descriptions, which are
    // set after construction because they are formatted.
    for (int frame = 0; frame < 4; ++frame) {
        list << pictureEntry(276 + frame, FileKind::Png, {23, 23}, "", "overlay mask window",
                             [frame] { return drawSpinnerFrame(frame); });
        list.last().shows = QStringLiteral("spinner frame %1 of 4").arg(frame + 1);
    }

    // Icons.
    list << pictureEntry(
        273, FileKind::Icon, {128, 128}, "program icon: gold emblem with a kestrel wing",
        "window icons, tray icon, capture window", [] { return drawProgramIcon(false, 128); });
    // Program and uninstall icons differ only in the flag passed to drawProgramIcon, both drawn at
    // 128 pixels.
    list << pictureEntry(283, FileKind::Icon, {128, 128},
                         "uninstall icon: grey emblem with a red badge", "uninstall window",
                         [] { return drawProgramIcon(true, 128); });
    return list;
}

// Each kind has its own folder; icons go to icon/ but are still PNG files. The final return only
// answers a value outside the three enumerators.
QString relativePath(const PictureEntry& entry)
{
    switch (entry.kind) {
    case FileKind::Png:
        return QStringLiteral("png/%1.png").arg(entry.id);
    case FileKind::Bitmap:
        return QStringLiteral("bmp/%1.bmp").arg(entry.id);
    case FileKind::Icon:
        return QStringLiteral("icon/%1.png").arg(entry.id);
    }
    return {};
}

QString highResolutionPath(const PictureEntry& entry)
{
    return QStringLiteral("png/%1@%2x.png").arg(entry.id).arg(kHighResolutionScale);
}
