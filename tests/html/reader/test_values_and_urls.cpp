#include <gmock/gmock.h>

#include "html/reader/style_props.h"
#include "html/reader/style_values.h"
#include "html/reader/url_subs.h"
#include "html/reader/viewer_types.h"
#include "platform/runtime/errors.h"

using ::testing::ElementsAre;

TEST(Colours, HexRgbNamesAndSystemColours) {
    TColor c = 0;
    EXPECT_TRUE(ColorFromString("#abc", true, c));
    EXPECT_EQ(c, 0x02CCBBAA);
    // The same text twice with different needs: the cache must not answer.
    EXPECT_FALSE(ColorFromString("abc", true, c));
    EXPECT_TRUE(ColorFromString("abc", false, c));
    EXPECT_EQ(c, 0x02CCBBAA);
    EXPECT_FALSE(ColorFromString("abc", true, c));
    EXPECT_FALSE(ColorFromString("#12345g", true, c));
    EXPECT_FALSE(ColorFromString("", false, c));
    EXPECT_TRUE(ColorFromString(" #FF8000 ", true, c));
    EXPECT_EQ(c, 0x020080FF);
    EXPECT_TRUE(ColorFromString("rgb(100%, 0, 50%)", false, c));
    EXPECT_EQ(c, 0x02800000 | 0xFF);
    EXPECT_TRUE(ColorFromString("RGB(300, -5, 12)", false, c));
    EXPECT_EQ(c, 0x020C00FF);
    EXPECT_TRUE(ColorFromString("Orange", true, c));
    EXPECT_EQ(c, 0x0000A5FF);
    EXPECT_TRUE(ColorFromString("lightgrey", true, c));
    TColor gray = 0;
    ColorFromString("lightgray", true, gray);
    EXPECT_EQ(c, gray);
    EXPECT_TRUE(ColorFromString("transparent", true, c));
    EXPECT_EQ(c, clNone);
    EXPECT_TRUE(ColorFromString("ButtonFace", true, c));
    EXPECT_EQ(c, TColor(0x8000000F));
    EXPECT_TRUE(ColorFromString("appworkspace", true, c));
    EXPECT_EQ(c, TColor(0x8000000C));
}

TEST(Lengths, PixelsFromCssLengths) {
    EXPECT_EQ(LengthConv("1.5em", false, 0, 0, 8, 16), 24);
    EXPECT_EQ(LengthConv("12pt", false, 0, 0, 8, 16), 16);
    EXPECT_EQ(LengthConv("50%", false, 300, 0, 8, 16), 150);
    EXPECT_EQ(LengthConv("auto", false, 300, Auto, 8, 16), Auto);
    EXPECT_EQ(LengthConv("1in", false, 0, 0, 8, 16), 96);
    EXPECT_EQ(LengthConv("2.54cm", false, 0, 0, 8, 16), 96);
    EXPECT_EQ(LengthConv("1pc", false, 0, 0, 8, 16), 16);
    EXPECT_EQ(LengthConv("3ex", false, 0, 0, 8, 16), 24);
    EXPECT_EQ(LengthConv(" 7 px ", false, 0, 0, 8, 16), 7);
    EXPECT_EQ(LengthConv("2", true, 10, 0, 8, 16), 20);
    EXPECT_EQ(LengthConv("2", false, 10, 0, 8, 16), 2);
    EXPECT_EQ(LengthConv("2.5", false, 10, 0, 8, 16), 2);  // halves to even
    EXPECT_EQ(LengthConv("1e3px", false, 0, -1, 8, 16), -1);
    EXPECT_EQ(LengthConv("99999999999999999999px", false, 0, 0, 8, 16), kMaxPageLength);
    EXPECT_EQ(LengthConv("-99999in", false, 0, 0, 8, 16), -kMaxPageLength);
}

TEST(Lengths, FontSizes) {
    DefPointSize = 12;
    EXPECT_DOUBLE_EQ(FontSizeConv("larger", 12), 15);
    EXPECT_DOUBLE_EQ(FontSizeConv("smaller", 12), 9);
    EXPECT_DOUBLE_EQ(FontSizeConv("medium", 20), 14.4);
    EXPECT_DOUBLE_EQ(FontSizeConv("small", 20), 12);
    EXPECT_DOUBLE_EQ(FontSizeConv("16px", 20), 12);
    EXPECT_DOUBLE_EQ(FontSizeConv("16", 20), 12);
    EXPECT_DOUBLE_EQ(FontSizeConv("1in", 20), 72);
    EXPECT_DOUBLE_EQ(FontSizeConv("150%", 10), 15);
    EXPECT_DOUBLE_EQ(FontSizeConv("2ex", 10), 10);
    EXPECT_DOUBLE_EQ(FontSizeConv("huge", 10), 12);
}

TEST(Lengths, BoxArrays) {
    MargArrayO o;
    for (int i = MargLow; i <= MargHigh; ++i) o[static_cast<size_t>(i)] = IntNull;
    o[piBackgroundColor] = int(0x123456);
    o[piMarginLeft] = "auto";
    o[piMarginRight] = "10%";
    o[piPaddingTop] = "2px";
    o[piPaddingBottom] = 3;
    o[piBorderTopWidth] = "thin";
    o[piBorderBottomWidth] = "1em";
    o[piBorderLeftWidth] = "thick";
    o[piBorderTopStyle] = 1;
    o[piBorderBottomStyle] = 1;
    o[piBorderLeftStyle] = 0;  // none: no width
    o[piHeight] = "50%";
    o[piTopPos] = "auto";
    int autoCount = 0;
    MargArray m{};
    ConvMargArray(o, 400, 200, 16, 8, autoCount, m);
    EXPECT_EQ(m[piBackgroundColor], 0x123456);
    EXPECT_EQ(m[piBorderColor], clNone);
    EXPECT_EQ(m[piMarginLeft], Auto);
    EXPECT_EQ(m[piMarginRight], 40);
    EXPECT_EQ(m[piPaddingTop], 2);
    EXPECT_EQ(m[piPaddingBottom], 3);
    EXPECT_EQ(m[piPaddingLeft], 0);
    EXPECT_EQ(m[piBorderTopWidth], 2);
    EXPECT_EQ(m[piBorderBottomWidth], 16);
    EXPECT_EQ(m[piBorderLeftWidth], 0);
    EXPECT_EQ(m[piBorderRightWidth], 0);
    EXPECT_EQ(m[piWidth], Auto);
    // Percent heights lose the vertical paddings and borders.
    EXPECT_EQ(m[piHeight], 100 - 2 - 3 - 2 - 16);
    EXPECT_EQ(m[piTopPos], Auto);
    EXPECT_EQ(m[piLeftPos], Auto);
    EXPECT_EQ(autoCount, 2);  // margin-left and width

    MargArray in{};
    o[piMarginTop] = "3px";
    ConvInlineMargArray(o, 100, in, 16, 8);
    EXPECT_EQ(in[piMarginTop], 3);
    EXPECT_EQ(in[piMarginBottom], IntNull);
    EXPECT_EQ(in[piWidth], IntNull);
    MargArray cell{};
    o[piPaddingLeft] = "10%";
    ConvVertMargins(o, 16, 8, cell);
    EXPECT_EQ(cell[piPaddingLeft], -10);
    EXPECT_EQ(cell[piPaddingTop], 2);
    EXPECT_EQ(cell[piPaddingRight], -1);
}

TEST(Lengths, UrlsAndFontNames) {
    EXPECT_EQ(ReadURL("url('a b.gif')"), "a b.gif");
    EXPECT_EQ(ReadURL("url(x.gif) no-repeat"), "x.gif");
    EXPECT_EQ(ReadURL("none"), "");
    SetFontInstalledCheck([](const std::string& n) { return n == "Arial" || n == "Verdana"; });
    EXPECT_EQ(ReadFontName("Frutiger, sans-serif"), "Arial");
    EXPECT_EQ(ReadFontName("\"Verdana\", Arial"), "Verdana");
    EXPECT_EQ(ReadFontName("Frutiger, , Arial"), "");
    EXPECT_EQ(ReadFontName("Frutiger"), "");
    SetFontInstalledCheck(nullptr);
}

TEST(Urls, BaseAndFullUrls) {
    EXPECT_EQ(GetBase("http://host/dir/page.html?x=/y/z"), "http://host/dir/");
    EXPECT_EQ(GetBase("http://host"), "http://host/");
    EXPECT_EQ(GetBase(" dir/file.css "), "dir/");
    EXPECT_TRUE(IsFullURL("http://host/a"));
    EXPECT_FALSE(IsFullURL("dir/http://x"));
    EXPECT_TRUE(IsFullURL("page.html?to=mailto:someone"));
    EXPECT_TRUE(IsFullURL("MAILTO:a@b"));
    EXPECT_FALSE(IsFullURL("page.html"));
    EXPECT_EQ(GetProtocol("HTTPS://host/x?a://b"), "https");
}

TEST(Urls, ParseUrl) {
    std::string protocol, user, password, host, port, path;
    ParseURL("ftp://joe:secret@files.example.org:2121/pub/a.txt", protocol, user, password, host, port, path);
    EXPECT_EQ(protocol, "ftp");
    EXPECT_EQ(user, "joe");
    EXPECT_EQ(password, "secret");
    EXPECT_EQ(host, "files.example.org");
    EXPECT_EQ(port, "2121");
    EXPECT_EQ(path, "/pub/a.txt");
    ParseURL("/local/page.html", protocol, user, password, host, port, path);
    EXPECT_EQ(protocol, "http");
    EXPECT_EQ(path, "/local/page.html");
    EXPECT_EQ(host, "");
    ParseURL("http://host:8080", protocol, user, password, host, port, path);
    EXPECT_EQ(host, "host");
    EXPECT_EQ(port, "8080");
    EXPECT_EQ(path, "");
    ParseURL("mailto:joe@host", protocol, user, password, host, port, path);
    EXPECT_EQ(protocol, "mailto");
    EXPECT_EQ(user, "joe");
    EXPECT_EQ(host, "host");
}

TEST(Urls, CombineAndPosIndex) {
    EXPECT_EQ(Combine("http://host/dir/sub", "page.html"), "http://host/dir/sub/page.html");
    EXPECT_EQ(Combine("http://host/dir/", "//other/x.gif"), "http://other/x.gif");
    EXPECT_EQ(Combine("http://host/dir/", "/top.html"), "http://host/top.html");
    EXPECT_EQ(Combine("http://host/dir/", "../../a.html"), "http://host/a.html");
    EXPECT_EQ(Combine("http://host/a/b/", "../c/./d.html"), "http://host/a/c/d.html");
    EXPECT_EQ(Combine("http://host", "x.html"), "http://host/x.html");
    EXPECT_EQ(Combine("file:///c:/docs/", "../img/a.gif"), "file:///c:/img/a.gif");
    EXPECT_EQ(Combine(" http://host/d/ ", ""), "http://host/d/");
    EXPECT_EQ(PosIndex("/", "a/b/c/d", 2), 4);
    EXPECT_EQ(PosIndex("/", "a/b/c/d", -1), 6);
    EXPECT_EQ(PosIndex("/", "a/b/c/d", -3), 2);
    EXPECT_EQ(PosIndex("/", "a/b/c/d", 4), 0);
    EXPECT_EQ(PosIndex("/", "a/b", 0), 0);
}

TEST(ViewerTypes, FileNamesFromUrls) {
    EXPECT_EQ(HTMLToDos("file:///C|/docs/a%20b.html", "D:\\base\\"), "C:\\docs\\a b.html");
    EXPECT_EQ(HTMLToDos("/img/x.gif", "D:\\base"), "D:\\base\\img\\x.gif");
    EXPECT_EQ(HTMLToDos("img/x.gif", "D:\\base\\"), "img\\x.gif");
    EXPECT_EQ(HTMLToDos("//server/share/x", "D:\\"), "\\\\server\\share\\x");
    EXPECT_EQ(DecodeURLEscapes("a%41%4a%"), "aAJ%");
    EXPECT_EQ(DecodeURLEscapes("%41"), "%41");
    EXPECT_THROW(DecodeURLEscapes("a%zz.html"), EConvertError);
}

TEST(ViewerTypes, AttributeLists) {
    TAttributeList list;
    auto add = [&](Symb s, const std::string& name, const std::string& value) {
        auto a = std::make_unique<TAttribute>();
        a->Symbol = s;
        a->AttrName = name;
        a->TextValue = value;
        list.Add(std::move(a));
    };
    add(ClassSy, "CLASS", "  Zeta Alpha ");
    add(IDSy, "ID", "Main");
    add(StyleSy, "STYLE", "color: red");
    add(TitleSy, "TITLE", "Dica");
    EXPECT_EQ(list.GetClass(), "zeta.alpha");
    EXPECT_EQ(list.GetID(), "main");
    EXPECT_EQ(list.GetTitle(), "Dica");
    const TProperties* style = list.GetStyle();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->Props[piColor].Int(), 0x0000FF);
    EXPECT_EQ(list.CreateStringList()->Text(), "CLASS=  Zeta Alpha \r\nID=Main\r\nSTYLE=color: red\r\nTITLE=Dica\r\n");
    TUrlTarget a, b;
    a.Assign("x.html", "_top", list, 12);
    b.Assign("y.html", "", list, 20);
    EXPECT_EQ(b.ID, a.ID + 1);
    EXPECT_EQ(a.LinkText.Start, 12);

    // A list reused as a copy of a shorter one holds that one alone, and its
    // remembered ID is of the new attributes.
    TAttributeList copy, shorter;
    copy.AssignFrom(list);
    EXPECT_EQ(copy.GetID(), "main");
    EXPECT_EQ(copy.CreateStringList()->Text(), list.CreateStringList()->Text());
    auto id = std::make_unique<TAttribute>();
    id->Symbol = IDSy;
    id->AttrName = "ID";
    id->TextValue = "Outro";
    shorter.Add(std::move(id));
    copy.AssignFrom(shorter);
    EXPECT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.GetID(), "outro");
    EXPECT_EQ(copy.GetStyle(), nullptr);
    EXPECT_EQ(list.GetID(), "main");

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.GetID(), "");
    EXPECT_EQ(list.GetClass(), "");
}

TEST(ViewerTypes, TokensKeepTheSourcePositionOfEachCharacter) {
    TCharCollection chars;
    std::string utf8 = "a\xC3\xA9" "b\xF0\x9F\x98\x80" "c";
    for (size_t i = 0; i < utf8.size(); ++i) chars.Add(utf8[i], 100 + static_cast<int>(i));
    TokenObj t;
    t.AddString(chars, 65001);
    EXPECT_EQ(t.GetString(), u"a\u00e9b\U0001F600c");
    std::vector<int> pos(t.I.begin(), t.I.begin() + t.Leng);
    EXPECT_THAT(pos, ElementsAre(100, 101, 103, 104, 104, 108));
    for (int i = 0; i < 400; ++i) t.AddUnicodeChar(u'x', i);
    EXPECT_EQ(t.Leng, 406);
    EXPECT_EQ(t.GetString().size(), 406u);
    t.Remove(400);
    EXPECT_EQ(t.GetString(), u"xxxxxx");
    TCharCollection big;
    for (int i = 0; i < 1000; ++i) big.Add('z', i);
    big.Concat(chars);
    EXPECT_EQ(big.Size, 1000 + static_cast<int>(utf8.size()));
    EXPECT_EQ(big.Indices[1000], 100);
}

TEST(ViewerTypes, WideStringHelpers) {
    std::u16string s = u"Ação Índice";
    EXPECT_EQ(WideUpperCase(s), u"AÇÃO ÍNDICE");
    EXPECT_EQ(WideLowerCase(u"\u0141\u00d3D\u0179 \u03a3\u0391\u03a3 \u0414\u041e\u041c"), u"\u0142\u00f3d\u017a \u03c3\u03b1\u03c3 \u0434\u043e\u043c");
    EXPECT_EQ(WideTrim(u"\t x y \r\n"), u"x y");
    EXPECT_EQ(WideStrPos(u"ce", s), 10);
    EXPECT_EQ(WideStrPos(u"zz", s), 0);
    EXPECT_EQ(WidePos(u"abcabc", u"ca") - u"abcabc", 0 + 2);
    const char16_t* text = u"a.b.c";
    EXPECT_EQ(WideStrScan(text, u'.'), text + 1);
    EXPECT_EQ(WideStrRScan(text, u'.'), text + 3);
    EXPECT_EQ(WideStrScan(text, u'x'), nullptr);
    EXPECT_EQ(PosX("b", "abcabc", 3), 5);
    EXPECT_EQ(PosX("b", "abcabc"), 2);
    EXPECT_EQ(CharLength(65001, "\xE2\x82\xAC"), 3);
    EXPECT_EQ(CharLength(932, "\x88\x9F"), 2);
    EXPECT_EQ(CharLength(1252, "\x88\x9F"), 1);
    EXPECT_EQ(CharLength(1252, ""), 0);
}

namespace {
struct Positions : TChPosSource {
    bool GetChPosY(int chPos, int& y) override {
        if (chPos > 100) return false;
        y = chPos * 2;
        return true;
    }
};
struct Fixed : TIDObject {
    int GetYPosition() override { return 7; }
};
}  // namespace

TEST(ViewerTypes, IdList) {
    Positions source;
    TIDNameList ids(&source);
    Fixed section;
    ids.AddChPosObject("b", 10);
    ids.AddChPosObject("a", 500);
    ids.AddObject("c", &section);
    EXPECT_EQ(ids.Count(), 3);
    EXPECT_EQ(ids.Strings(0), "a");
    EXPECT_EQ(ids.ObjectOf("B")->GetYPosition(), 20);
    EXPECT_EQ(ids.ObjectOf("a")->GetYPosition(), 0);
    EXPECT_EQ(ids.ObjectOf("c")->GetYPosition(), 7);
    ids.AddChPosObject("b", 40);
    EXPECT_EQ(ids.Count(), 3);
    EXPECT_EQ(ids.ObjectOf("b")->GetYPosition(), 80);
    ids.AddChPosObject("c", 1);  // the section is not owned: only replaced
    EXPECT_EQ(ids.ObjectOf("c")->GetYPosition(), 2);
    EXPECT_EQ(ids.IndexOf("zz"), -1);
}

namespace {
struct FontRun {
    TUrlTarget UrlTarget;
};
struct Runs {
    std::vector<std::unique_ptr<FontRun>> items;
    int Count() const { return static_cast<int>(items.size()); }
    FontRun* operator[](int i) const { return items[static_cast<size_t>(i)].get(); }
};
}  // namespace

TEST(ViewerTypes, LinkEndsReachEveryRunOfTheLink) {
    TAttributeList none;
    TUrlTarget link;
    link.Assign("a.html", "", none, 5);
    Runs runs;
    for (int k = 0; k < 4; ++k) runs.items.push_back(std::make_unique<FontRun>());
    runs.items[0]->UrlTarget.ID = link.ID - 1;
    for (int k = 1; k < 4; ++k) runs.items[static_cast<size_t>(k)]->UrlTarget.Copy(link);
    link.SetLast(runs, 42);
    EXPECT_EQ(link.LinkText.Last, 42);
    EXPECT_EQ(runs[0]->UrlTarget.LinkText.Last, -1);
    for (int k = 1; k < 4; ++k) EXPECT_EQ(runs[k]->UrlTarget.LinkText.Last, 42);
    link.Clear();
    EXPECT_EQ(link.ID, 0);
    EXPECT_EQ(link.LinkText.Start, -1);
}
