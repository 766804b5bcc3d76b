// What the editor draws beyond the query program's main view: the olive
// structure while an addition is pending, the editor's charge texts and
// label colours, the formula line and the molecular weight text.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStringList>

#include "EditorPicture.h"
#include "molvane/Editor.h"

using chemdraw::DrawnText;
using molvane::ui::EditorPicture;

namespace {

QImage picture(EditorPicture& drawing, const molvane::Editor& editor) {
  QImage image(400, 300, QImage::Format_RGB32);
  drawing.render(image, editor);
  return image;
}

const DrawnText* find(const std::vector<DrawnText>& log, const QString& text) {
  for (const DrawnText& t : log)
    if (t.text == text) return &t;
  return nullptr;
}

}  // namespace

TEST(EditorPicture, TheStructureIsOliveWhileAnAdditionIsPending) {
  molvane::Editor editor;
  ASSERT_TRUE(editor.addAtom({50, 50}).ok);
  ASSERT_TRUE(editor.addAtom({150, 50}).ok);
  ASSERT_TRUE(editor.addBond(1, 2).ok);
  EditorPicture drawing;
  EXPECT_EQ(picture(drawing, editor).pixel(100, 50), qRgb(0, 0, 0));

  molvane::Placement where;
  where.point = {300, 200};
  ASSERT_TRUE(editor.placeTemplate(molvane::TemplateChoice::ring(6), where).ok);
  const QImage pending = picture(drawing, editor);
  EXPECT_EQ(pending.pixel(100, 50), qRgb(128, 128, 0));
  // The template itself is black: its atoms sit on a circle about (300, 200).
  const molvane::EditorTemplate& t = *editor.pendingTemplate();
  const molvane::Point a = t.atom(1).screen(), b = t.atom(2).screen();
  EXPECT_EQ(pending.pixel((a.x + b.x) / 2, (a.y + b.y) / 2), qRgb(0, 0, 0));

  ASSERT_TRUE(editor.confirm().ok);
  EXPECT_EQ(picture(drawing, editor).pixel(100, 50), qRgb(0, 0, 0));
}

TEST(EditorPicture, ChargesAndMetalsFollowTheEditorsRules) {
  molvane::Editor editor;
  ASSERT_TRUE(editor.addAtom({60, 60}, "N").ok);
  ASSERT_TRUE(editor.setCharge(1, 3).ok);  // +1
  ASSERT_TRUE(editor.addAtom({200, 60}, "Cu").ok);
  ASSERT_TRUE(editor.setCharge(2, 2).ok);  // +2
  ASSERT_TRUE(editor.addAtom({300, 60}, "O").ok);
  ASSERT_TRUE(editor.setCharge(3, 5).ok);  // -1
  EditorPicture drawing;
  std::vector<DrawnText> log;
  drawing.structurePainter().setTextLog(&log);
  picture(drawing, editor);
  drawing.structurePainter().setTextLog(nullptr);

  // One-character charge texts carry a blank.
  EXPECT_NE(find(log, QStringLiteral("+ ")), nullptr);
  EXPECT_NE(find(log, QStringLiteral("- ")), nullptr);
  EXPECT_NE(find(log, QStringLiteral("2+")), nullptr);
  // Copper is black and gets no hydrogen label; N is blue, O red.
  const DrawnText* cu = find(log, QStringLiteral("Cu"));
  ASSERT_NE(cu, nullptr);
  EXPECT_EQ(cu->colour, QColor(0, 0, 0));
  EXPECT_EQ(find(log, QStringLiteral("N"))->colour, QColor(0, 0, 255));
  EXPECT_EQ(find(log, QStringLiteral("O"))->colour, QColor(255, 0, 0));
  int hydrogenLabels = 0;
  for (const DrawnText& t : log) hydrogenLabels += t.text == QStringLiteral("H");
  EXPECT_EQ(hydrogenLabels, 2);  // NH4+ and OH-, none on copper
  // The charge is raised by half the height of "H" plus 0.4 of the symbol's:
  // well above the symbol's own top.
  EXPECT_LT(find(log, QStringLiteral("2+"))->topLeft.y(), cu->topLeft.y());
}

// A group placed on an atom carries a bond to that atom: the bond is drawn,
// but the structure atom is neither labelled nor numbered with the group.
TEST(EditorPicture, AGroupOnAnAtomDrawsItsBondButNumbersOnlyItsOwnAtoms) {
  molvane::Editor editor;
  ASSERT_TRUE(editor.addAtom({100, 150}).ok);
  ASSERT_TRUE(editor.addAtom({136, 150}).ok);
  ASSERT_TRUE(editor.addBond(1, 2).ok);
  editor.setAtomNumbers(true);
  molvane::Placement where;
  where.kind = molvane::Placement::Kind::AtAtom;
  where.atom = 2;
  ASSERT_TRUE(editor.placeTemplate(molvane::TemplateChoice::of(molvane::Group::Carboxyl), where).ok);
  const molvane::EditorTemplate& t = *editor.pendingTemplate();
  ASSERT_EQ(t.atomCount(), 3);

  EditorPicture drawing;
  std::vector<DrawnText> log;
  drawing.templatePainter().setTextLog(&log);
  const QImage image = picture(drawing, editor);
  drawing.templatePainter().setTextLog(nullptr);
  QStringList numbers;
  for (const DrawnText& t : log)
    if (t.colour == QColor(128, 0, 128)) numbers << t.text;
  EXPECT_EQ(numbers, (QStringList{"1", "2", "3"}));
  // The bond from the structure atom to the group's first atom is black.
  const molvane::Point a = editor.structure().atom(2).screen(), b = t.atom(1).screen();
  EXPECT_EQ(image.pixel((3 * a.x + b.x) / 4, (3 * a.y + b.y) / 4), qRgb(0, 0, 0));
}

TEST(EditorPicture, MolecularWeightTextKeepsThreeDecimalsOfTheRule) {
  struct Case {
    double weight;
    const char* text;
  };
  const Case cases[] = {
      {122.1234, "MW 122.123"}, {78.1134, "MW 78.113"}, {46.0685, "MW 46.069"},  // rounded, not cut
      {18.0002, "MW 18.000"},   {12.9996, "MW 12.000"},  // the rule rounds the decimals alone: 1999.6 -> 2000 -> "000"
  };
  for (const Case& c : cases) EXPECT_EQ(molvane::ui::molecularWeightText(c.weight).toStdString(), c.text) << c.weight;
}

TEST(EditorPicture, TheFormulaIsWrittenInBlueAtTheBottomLeft) {
  molvane::Editor editor;
  ASSERT_TRUE(editor.addAtom({100, 100}, "O").ok);
  EditorPicture drawing;
  const QImage image = picture(drawing, editor);
  // Water: "H2O MW 18.015" in blue in the lowest quarter, nothing blue above.
  int blueLow = 0, blueHigh = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c(image.pixel(x, y));
      if (c.blue() > 150 && c.red() < 100 && c.green() < 100) (y > 240 ? blueLow : blueHigh) += 1;
    }
  EXPECT_GT(blueLow, 20);
  EXPECT_EQ(blueHigh, 0);
}
