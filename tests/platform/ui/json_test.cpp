// The automation channel's JSON reader and writer.
#include <gtest/gtest.h>

#include "platform/ui/json.h"

namespace {

TEST(Json, ReadsObjectsWithEveryValueKind) {
  std::string error;
  auto v = ui::json::Parse(R"( {"op":"select","items":[0, 2,-1],"text":"a\"b\\c\u00e9\ud83d\ude00","x":1.5,"t":true,"n":null} )", error);
  ASSERT_TRUE(v) << error;
  EXPECT_EQ(v->Get("op")->text, "select");
  ASSERT_EQ(v->Get("items")->array.size(), 3u);
  EXPECT_TRUE(v->Get("items")->array[2].IsInt());
  EXPECT_EQ(v->Get("items")->array[2].number, -1);
  EXPECT_EQ(v->Get("text")->text, "a\"b\\c\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_FALSE(v->Get("x")->IsInt());
  EXPECT_TRUE(v->Get("t")->boolean);
  EXPECT_EQ(v->Get("missing"), nullptr);
}

TEST(Json, RefusesMalformedTexts) {
  for (const char* bad : {"", "{", "}", "{\"a\"}", "{\"a\":}", "{\"a\":1,}", "[1 2]", "\"open", "{\"a\":01}",
                          "{\"a\":1} x", "{'a':1}", "{\"a\":\"\\x\"}", "{\"a\":\"\\udc00\"}", "{\"a\":\"tab\there\"}",
                          "{\"a\":tru}", "{\"a\":1,\"a\":2}", "-", "1e", "{\"a\":\"\\u12\"}"}) {
    std::string error;
    EXPECT_FALSE(ui::json::Parse(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  std::string deep(40, '['), error;
  deep += std::string(40, ']');
  EXPECT_FALSE(ui::json::Parse(deep, error));
}

TEST(Json, WritesEscapedTextsThatReadBack) {
  const std::wstring text = L"line\nfeed \"q\" \\ \x01 \u00e9";
  const std::string obj = ui::json::Object().Add("text", text).Add("n", 3).Add("b", false).Str();
  std::string error;
  auto v = ui::json::Parse(obj, error);
  ASSERT_TRUE(v) << obj;
  EXPECT_EQ(v->Get("text")->text, "line\nfeed \"q\" \\ \x01 \xC3\xA9");
  EXPECT_EQ(obj.find('\n'), std::string::npos);  // one line
}

}  // namespace
