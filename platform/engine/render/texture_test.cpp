/*
 * Checks how textures take their size and pixels, how sprites turn pixel rectangles into texture
 * coordinates, and how image files become both when loaded by path, content field or catalogue
 * key. Tests that make textures first set up a Device and enter a Device::Scope, so that the
 * static engine calls have a current device to work on. The images from PngFile have a valid
 * header but no pixel data that decodes, which lets the tests separate reading a size from
 * decoding pixels. ImageContentTest writes real files into a temporary folder and points the
 * device at it; Holder gives those tests fields of different handle types to fill from JSON.
 */
#include "platform/engine/render/texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/assets/asset_catalog.h"
#include "platform/engine/assets/content.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/engine/render/image_test_support.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/assets/text_asset.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"

namespace TextureTests {

// A component with one handle per declared type, so that the same asset path written into the
// three fields can show how the field's type picks the object.
class Holder : public Eng::Behaviour {
  // The JSON templates below find the class by this string, so the two must change together.
  SYSTEM_CLASS(Holder, "TextureTests.Holder", Eng::Behaviour)
  static void Describe(auto& t) {
    // These names are the keys under "fields" in the templates; renaming one here breaks the parse
    // tests and not the build.
    t.Field("_sprite", &Holder::_sprite)
        .Field("_texture", &Holder::_texture)
        .Field("_any", &Holder::_any);
  }

 public:
  Eng::Handle<Eng::Sprite> _sprite;
  Eng::Handle<Eng::Texture2D> _texture;
  Eng::Handle<Eng::Object> _any;
};

// The ImageContentTest constructor calls the function named here before a template mentions
// Holder.
SYSTEM_TYPE_REGISTRATION(RegisterTextureTestTypes, "TextureTests", module, Eng::RegisterEngineTypes) {
  module.Types<Holder>();
}

}  // namespace TextureTests

namespace Eng {
namespace {

using Testing::ImageBytes;
using Testing::JpegFile;
using Testing::PngFile;

// Takes the bytes by value, so the caller's image stays whole. The size must not exceed the
// current one, because resize would then pad with zeros instead of cutting.
ImageBytes Cut(ImageBytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// Runs LoadImage over hand-made headers. A good header must replace the size and keep the bytes; a
// bad one must return false and leave the texture as it was.
TEST(TextureTest, TheSizeIsReadFromPngAndJpegHeaders) {
  // JPEG stores height before width, so the bytes 0x00, 0x02, 0x00, 0x05 mean 5 x 2. A segment's
  // length counts its own two bytes: 17 is right for a frame of three components (8 + 3 * 3), 1 is
  // impossible, and 6 ends the frame halfway through its width. A PNG header holds its height in
  // bytes 20 to 23, so a cut to 23 bytes loses the last of them.
  struct Case {
    const char* name;
    ImageBytes bytes;
    // Doubles as the expected result: LoadImage must return true exactly when this is not 0.
    int width;  // 0: not an image
    int height;
  } cases[] = {
      {"png", PngFile(640, 480), 640, 480},
      {"png, largest size", PngFile(0x7FFFFFFF, 1), 0x7FFFFFFF, 1},
      {"jpeg, baseline", JpegFile(1024, 768), 1024, 768},
      {"jpeg, progressive", JpegFile(3, 65535, 0xC2), 3, 65535},
      {"jpeg, fill bytes before a marker",
       {0xFF, 0xD8, 0xFF, 0xFF, 0xFF, 0xC0, 0x00, 0x11, 8, 0x00, 0x02, 0x00, 0x05, 3, 1, 0x22, 0, 2, 0x11, 1, 3,
        0x11, 1},
       5,
       2},
      // A Huffman table (C4) is no frame, though its marker is in C0-CF.
      {"jpeg, table before the frame",
       {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x03, 0x00, 0xFF, 0xC0, 0x00, 0x11, 8, 0x00, 0x07, 0x00, 0x09, 3, 1, 0x22, 0,
        2, 0x11, 1, 3, 0x11, 1},
       9,
       7},
      {"empty", {}, 0, 0},
      {"text", {'h', 'e', 'l', 'l', 'o'}, 0, 0},
      {"png cut in its header", Cut(PngFile(4, 4), 23), 0, 0},
      {"png of width 0", PngFile(0, 4), 0, 0},
      {"png of height 2^31", PngFile(4, 0x80000000u), 0, 0},
      {"jpeg of width 0", JpegFile(0, 4), 0, 0},
      {"jpeg ending before a frame", {0xFF, 0xD8, 0xFF, 0xD9}, 0, 0},
      {"jpeg data before a frame", {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02}, 0, 0},
      {"jpeg segment past the end", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x40, 0x00}, 0, 0},
      {"jpeg segment of length 1", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0xFF, 0xD9}, 0, 0},
      {"jpeg frame too short", {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x06, 8, 0x00, 0x02, 0x00}, 0, 0},
      {"jpeg garbage between segments", {0xFF, 0xD8, 0x00, 0xFF, 0xC0}, 0, 0},
  };
  Device device;
  // Declared after the device, so it is destroyed first and the device outlives its scope.
  Device::Scope scope(device);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh 2 x 3 texture per case keeps one result from leaking into the next, and no valid
    // case has that size, so a load that changed nothing would show.
    auto texture = Texture2D::Create(2, 3, "t");
    EXPECT_EQ(texture->LoadImage(c.bytes), c.width != 0);
    if (c.width != 0) {
      EXPECT_EQ(texture->Width(), c.width);
      EXPECT_EQ(texture->Height(), c.height);
      // The whole file is kept, not just the header that gave the size.
      EXPECT_EQ(texture->ImageData(), c.bytes);
    } else {  // unchanged
      EXPECT_EQ(texture->Width(), 2);
      EXPECT_EQ(texture->Height(), 3);
      EXPECT_TRUE(texture->ImageData().empty());
    }
    // Loading must not touch the name, whether it succeeds or fails.
    EXPECT_EQ(texture->Name(), "t");
  }
}

TEST(TextureTest, TexturesAndSpritesAreMadeWithCheckedArguments) {
  Device device;
  Device::Scope scope(device);
  auto texture = Texture2D::Create(64, 32);
  EXPECT_EQ(texture->Name(), "");
  EXPECT_TRUE(texture->ImageData().empty());
  EXPECT_THROW(Texture2D::Create(0, 1), System::ArgumentException);
  EXPECT_THROW(Texture2D::Create(1, -1), System::ArgumentException);

  // The pivot goes in as a fraction of the rectangle and comes back in pixels: 0.25 * 32 = 8 and
  // 1.0 * 16 = 16, measured from the rectangle's corner and not the texture's.
  auto sprite = Sprite::Create(texture, Rect(16, 8, 32, 16), Vector2(0.25f, 1.0f), 50);
  EXPECT_EQ(sprite->Texture(), texture);
  EXPECT_TRUE(sprite->Rect() == Rect(16, 8, 32, 16));
  EXPECT_TRUE(sprite->Pivot().Equals(Vector2(8, 16))) << "pixels from the lower left corner";
  EXPECT_EQ(sprite->PixelsPerUnit(), 50.0f);
  EXPECT_EQ(sprite->Name(), "");
  // Without a last argument the scale is 100 pixels per unit.
  EXPECT_EQ(Sprite::Create(texture, Rect(0, 0, 64, 32), Vector2(0.5f, 0.5f))->PixelsPerUnit(), 100.0f);

  EXPECT_THROW(Sprite::Create(nullptr, Rect(0, 0, 1, 1), Vector2()), System::ArgumentNullException);
  // The texture is 64 x 32. The rectangles start left of it, are one pixel too wide, reach row 34
  // of 32, and have no width.
  for (Rect outside : {Rect(-1, 0, 4, 4), Rect(0, 0, 65, 4), Rect(0, 30, 4, 4), Rect(0, 0, 0, 4)})
    EXPECT_THROW(Sprite::Create(texture, outside, Vector2()), System::ArgumentException);
  // The rectangle is valid here, so the exception can only come from the scale of 0.
  EXPECT_THROW(Sprite::Create(texture, Rect(0, 0, 1, 1), Vector2(), 0), System::ArgumentException);
}

TEST(TextureTest, TexturesMadeBySizeHoldPixelsSetInCode) {
  Device device;
  Device::Scope scope(device);
  auto texture = Texture2D::Create(2, 2, "Tiles");
  EXPECT_TRUE(texture->IsReadable());
  EXPECT_TRUE(texture->GetPixel(1, 1).Equals(Color(0, 0, 0, 0))) << "transparent black until set";
  // Texel (x, y) is at index y * width + x, so index 1 is (1, 0) and index 2 is (0, 1). The alphas
  // 0, 1, 0, 1 differ by column, which the bilinear cases rely on.
  const Color pixels[] = {Color(1, 0, 0, 0), Color(0, 1, 0, 1), Color(0, 0, 1, 0), Color(1, 1, 1, 1)};
  texture->SetPixels(pixels);  // rows from the bottom
  EXPECT_TRUE(texture->GetPixel(1, 0).Equals(Color(0, 1, 0, 1)));
  EXPECT_TRUE(texture->GetPixel(0, 1).Equals(Color(0, 0, 1, 0)));
  EXPECT_TRUE(texture->GetPixel(-3, 9).Equals(Color(0, 0, 1, 0))) << "coordinates clamp";
  // 0.5 * 255 is 127.5 and is stored as 128, so the value read back is 128 / 255 and not 0.5.
  texture->SetPixel(0, 1, Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_TRUE(texture->GetPixel(0, 1).Equals(Color32(128, 128, 128, 128))) << "stored as bytes";
  // Writing differs from reading: GetPixel clamps a coordinate that is outside, while SetPixel
  // drops the write.
  texture->SetPixel(2, 0, Color::White());  // outside: ignored
  // The span must cover the texture exactly; three colours for four texels are refused.
  EXPECT_THROW(texture->SetPixels(std::span<const Color>(pixels, 3)), System::ArgumentException);

  // Bilinear reads mix the four nearest texel centres (at 0.25 and 0.75).
  struct Case {
    // Only alpha is compared. In the centre the four texels weigh the same: (0 + 1 + 128/255 + 1)
    // / 4. Coordinates beyond the outer texel centres clamp to the edge, and NaN reads like 0.
    float u, v, alpha;
  } cases[] = {{0.25f, 0.25f, 0.0f},
               {0.75f, 0.25f, 1.0f},
               {0.5f, 0.25f, 0.5f},
               {0.5f, 0.5f, (2.0f + 128.0f / 255.0f) / 4.0f},  // 0.5 is stored as 128
               {0.0f, 0.0f, 0.0f},   {1.0f, 1.0f, 1.0f},   {-7.0f, 0.25f, 0.0f}, {std::nanf(""), 0.25f, 0.0f}};
  // Puts the four known colours back before one texel is changed, so the expected alphas don't
  // depend on the writes above.
  texture->SetPixels(pixels);
  texture->SetPixel(0, 1, Color(0, 0, 0, 0.5f));
  for (const Case& c : cases) EXPECT_NEAR(texture->GetPixelBilinear(c.u, c.v).a, c.alpha, 1e-6f) << c.u << "," << c.v;
}

TEST(TextureTest, TexturesFromImageFilesCannotBeRead) {
  Device device;
  Device::Scope scope(device);
  auto texture = Texture2D::Create(2, 2, "Photo");
  // Create made readable pixels, but this file has a size and nothing that decodes, so a
  // successful load takes the pixels away. A PNG that does decode stays readable, as
  // AContentPngDecodesIntoReadablePixelsFromTheBottomRow shows.
  ASSERT_TRUE(texture->LoadImage(Testing::PngFile(8, 8)));
  EXPECT_FALSE(texture->IsReadable());
  // Caught by hand instead of with EXPECT_THROW because the message, which names the texture, is
  // checked too.
  try {
    texture->GetPixelBilinear(0.5f, 0.5f);
    ADD_FAILURE() << "no exception";
  } catch (const System::InvalidOperationException& e) {
    EXPECT_EQ(e.Message(), "Texture 'Photo' is not readable.");
  }
  EXPECT_THROW(texture->GetPixel(0, 0), System::InvalidOperationException);
  EXPECT_THROW(texture->SetPixel(0, 0, Color::White()), System::InvalidOperationException);

  auto white = Texture2D::WhiteTexture();
  EXPECT_EQ(Texture2D::WhiteTexture(), white) << "one per device";
  EXPECT_EQ(white->Width(), 4);
  // A mix of white texels is white at whatever point is read, so the coordinates are arbitrary.
  EXPECT_TRUE(white->GetPixelBilinear(0.3f, 0.9f).Equals(Color::White()));
}

// Borders and paddings are given as left, bottom, right, top. Padding trims the rectangle to the
// area that is drawn; the border then marks the inner part.
TEST(TextureTest, SpritesGiveTheirBorderPaddingAndTextureCoordinates) {
  Device device;
  Device::Scope scope(device);
  auto texture = Texture2D::Create(200, 100);
  // Rect (20, 10)-(120, 90), border (10, 20, 30, 40), padding (5, 0, 0, 45).
  auto sprite = Sprite::Create(texture, Rect(20, 10, 100, 80), Vector2(0.5f, 0.5f), 100, Vector4(10, 20, 30, 40),
                               Vector4(5, 0, 0, 45));
  EXPECT_TRUE(sprite->Border().Equals(Vector4(10, 20, 30, 40)));
  EXPECT_TRUE(sprite->Padding().Equals(Vector4(5, 0, 0, 45)));
  // Left padding moves x from 20 to 25 and leaves 100 - 5 = 95 columns; top padding leaves 80 - 45
  // = 35 rows, so the area ends at y = 45.
  EXPECT_TRUE(sprite->TextureRect() == Rect(25, 10, 95, 35));
  EXPECT_TRUE(sprite->OuterUV().Equals(Vector4(25.0f / 200, 10.0f / 100, 120.0f / 200, 45.0f / 100)));
  // Inner: (30, 30)-(90, 50), the top edge kept inside the trimmed area (45).
  EXPECT_TRUE(sprite->InnerUV().Equals(Vector4(30.0f / 200, 30.0f / 100, 90.0f / 200, 45.0f / 100)));
  // The borders of both sides added up: 10 + 30 wide and 20 + 40 high.
  EXPECT_TRUE(sprite->MinSize().Equals(Vector2(40, 60)));
  auto plain = Sprite::Create(texture, Rect(0, 0, 200, 100), Vector2());
  EXPECT_TRUE(plain->OuterUV().Equals(Vector4(0, 0, 1, 1)));
  EXPECT_TRUE(plain->InnerUV().Equals(Vector4(0, 0, 1, 1)));

  const Rect r(0, 0, 10, 10);
  // One border is negative; the others add up to more than the 10 x 10 rectangle: 6 + 5 = 11
  // across and 10 + 0.5 = 10.5 upwards.
  for (Vector4 border : {Vector4(-1, 0, 0, 0), Vector4(6, 0, 5, 0), Vector4(0, 10, 0, 0.5f)})
    EXPECT_THROW(Sprite::Create(texture, r, Vector2(), 100, border), System::ArgumentException);
  // Borders that fill the rectangle exactly are allowed: 5 + 5 across and 0 + 10 upwards.
  EXPECT_NO_THROW(Sprite::Create(texture, r, Vector2(), 100, Vector4(5, 0, 5, 10)));
  // Padding is stricter than the border: it must leave some area, so 5 + 5 across or 10 upwards is
  // already too much.
  for (Vector4 padding : {Vector4(0, -1, 0, 0), Vector4(5, 0, 5, 0), Vector4(0, 0, 0, 10)})
    EXPECT_THROW(Sprite::Create(texture, r, Vector2(), 100, Vector4(), padding), System::ArgumentException);
}

TEST(TextureTest, TheTypesAreRegistered) {
  RegisterEngineTypes();
  // Held by reference because the base type is compared by address below; a copy would have
  // another address.
  const auto& texture = System::TypeOf<Texture>();
  EXPECT_EQ(texture.FullName(), "Engine.Texture");
  EXPECT_TRUE(texture.IsAbstract());
  EXPECT_EQ(System::TypeOf<Texture2D>().FullName(), "Engine.Texture2D");
  EXPECT_EQ(System::TypeOf<Texture2D>().BaseType(), &texture);
  EXPECT_EQ(System::TypeOf<Sprite>().FullName(), "Engine.Sprite");
  EXPECT_EQ(System::TypeOf<Sprite>().BaseType(), &System::TypeOf<Object>());
  EXPECT_EQ(System::TypeOf<RawImage>().FullName(), "Engine.UI.RawImage");
  EXPECT_EQ(System::TypeOf<RawImage>().BaseType(), &System::TypeOf<Behaviour>());
}

// A content folder with two images and a file named like one that is none.
class ImageContentTest : public ::testing::Test {
 protected:
  // Types are registered and files written before the device is made, so the device starts with
  // its content in place.
  ImageContentTest() {
    RegisterEngineTypes();
    TextureTests::RegisterTextureTestTypes();
    // The object's address and the clock together keep test processes that run at the same time
    // out of each other's folder.
    root = std::filesystem::temp_directory_path() /
           ("texture-content-" + std::to_string(std::hash<const void*>()(this)) + "-" +
            std::to_string(std::filesystem::file_time_type::clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(root / "Images");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // something reads it.
    std::ofstream(root / "Images" / "Star.png", std::ios::binary) << Testing::AsText(PngFile(40, 20));
    std::ofstream(root / "Images" / "Photo.jpg", std::ios::binary) << Testing::AsText(JpegFile(300, 200));
    std::ofstream(root / "Images" / "Broken.png", std::ios::binary) << "not an image";
    // The catalogue lies next to the Images folder, and its path has no extension, like the paths
    // given to Resources.
    std::ofstream(root / "Images.catalog.json")
        << R"({"entries": [{"key": "StarImage", "path": "Images/Star"}]})";
    DeviceOptions options;
    options.contentPath = root;
    device = std::make_unique<Device>(options);
    scope = std::make_unique<Device::Scope>(*device);
  }
  ~ImageContentTest() override {
    // The scope refers to the device, so it must go first. The folder is removed last, and the
    // error code keeps a failed removal from throwing out of the destructor.
    scope.reset();
    device.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  std::filesystem::path root;
  std::unique_ptr<Device> device;
  std::unique_ptr<Device::Scope> scope;
};

TEST_F(ImageContentTest, AnImageLoadsAsATextureWithItsSprite) {
  auto texture = Resources::Load<Texture2D>("Images/Star");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->Name(), "Star");
  EXPECT_EQ(texture->Width(), 40);
  EXPECT_EQ(texture->Height(), 20);
  EXPECT_EQ(texture->ImageData(), PngFile(40, 20));
  // Without a type the path gives the texture; the sprite has to be asked for by type or through
  // SubAssets.
  EXPECT_EQ(Resources::Load("Images/Star"), texture) << "the main object";
  EXPECT_EQ(Resources::Load<Texture>("Images/Star"), texture);

  auto sprite = Resources::Load<Sprite>("Images/Star");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->Name(), "Star");
  EXPECT_EQ(sprite->Texture(), texture);
  EXPECT_TRUE(sprite->Rect() == Rect(0, 0, 40, 20));
  // The sprite covers the whole image and its pivot is the centre: half of 40 x 20.
  EXPECT_TRUE(sprite->Pivot().Equals(Vector2(20, 10)));
  EXPECT_EQ(sprite->PixelsPerUnit(), 100.0f);
  EXPECT_EQ(Resources::Load<Sprite>("Images/Star"), sprite) << "one sprite per load of the path";
  ASSERT_EQ(Resources::SubAssets("Images/Star").size(), 1u);
  EXPECT_EQ(Resources::SubAssets("Images/Star")[0], sprite);

  // Asks for the sprite with no earlier load of the texture, which must then be reachable through
  // the sprite.
  auto photo = Resources::Load<Sprite>("Images/Photo");
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->Texture()->Width(), 300);
  EXPECT_EQ(photo->Texture()->Height(), 200);

  // A wrong type or a missing file gives an empty handle, while a file that exists but is no image
  // throws.
  EXPECT_FALSE(Resources::Load<TextAsset>("Images/Star")) << "an image is no text";
  EXPECT_FALSE(Resources::Load<Sprite>("Images/None"));
  EXPECT_TRUE(Resources::SubAssets("Images/None").empty());
  try {
    Resources::Load("Images/Broken");
    ADD_FAILURE() << "no error";
  } catch (const ContentError& e) {
    // The message gives the path under "content/" and not the temporary folder, so it is the same
    // on every run.
    EXPECT_EQ(std::string(e.what()), "content/Images/Broken.png: not a PNG or JPEG image");
  }
}

// Registered objects and registered loaders both come before the built-in image loading, and
// neither gets a sprite made for it.
TEST_F(ImageContentTest, ALibraryLoaderWinsAndRegisteredObjectsHaveNoSubAssets) {
  auto made = Texture2D::Create(1, 1, "Made");
  Resources::Register("Images/Star", made);
  EXPECT_EQ(Resources::Load<Texture2D>("Images/Star"), made);
  EXPECT_FALSE(Resources::Load<Sprite>("Images/Star"));

  // Registered before Photo is first loaded, so no texture loaded earlier can answer in the
  // loader's place.
  Resources::RegisterLoader(".jpg", [](const std::filesystem::path&) {
    auto text = std::make_shared<TextAsset>("library");
    return Handle<Object>(World::Current().AdoptAsset(std::move(text)));
  });
  auto photo = Resources::Load<TextAsset>("Images/Photo");
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->Text(), "library");
  EXPECT_FALSE(Resources::Load<Sprite>("Images/Photo"));
}

TEST_F(ImageContentTest, ContentFieldsNameTheTextureOrTheSprite) {
  // This local hides the fixture's root, which is the folder path.
  auto root = Content::ParseTemplate(
      R"({"template": {"name": "T", "components": [
           {"type": "TextureTests.Holder", "fields": {"_sprite": {"asset": "Images/Star"},
                                                      "_texture": {"asset": "Images/Star"},
                                                      "_any": {"asset": "Images/Star"}}},
           {"type": "Engine.UI.RawImage", "fields": {"_texture": {"asset": "Images/Photo"}}}]}})",
      "content/T.json");
  auto holder = root->GetComponent<TextureTests::Holder>();
  ASSERT_TRUE(holder);
  // Handles are compared, not contents: a field must share the object that Resources gives out for
  // the path.
  EXPECT_EQ(holder->_sprite, Resources::Load<Sprite>("Images/Star"));
  EXPECT_EQ(holder->_texture, Resources::Load<Texture2D>("Images/Star"));
  EXPECT_EQ(holder->_any, Resources::Load<Texture2D>("Images/Star")) << "an untyped field takes the main object";
  EXPECT_EQ(root->GetComponent<RawImage>()->Texture(), Resources::Load<Texture2D>("Images/Photo"));

  // The sprite field is good and the texture field is broken, and the error must name the image
  // file and not the template that mentions it.
  try {
    Content::ParseTemplate(R"({"template": {"name": "T", "components": [
        {"type": "TextureTests.Holder", "fields": {"_sprite": {"asset": "Images/Star"},
                                                   "_texture": {"asset": "Images/Broken"}}}]}})",
                           "content/T.json");
    ADD_FAILURE() << "no error";
  } catch (const ContentError& e) {
    EXPECT_EQ(std::string(e.what()), "content/Images/Broken.png: not a PNG or JPEG image");
  }
}

TEST_F(ImageContentTest, TheCatalogueLoadsAnImageAsItsTexture) {
  auto handle = AssetCatalog::LoadAssetAsync("StarImage");
  // The load finishes within a frame, so the handle is checked after one step.
  device->StepFrame();
  ASSERT_TRUE(handle->IsDone());
  EXPECT_EQ(handle->Status(), CatalogStatus::Succeeded);
  auto texture = handle->Result().As<Texture2D>();
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->Width(), 40);
  EXPECT_EQ(texture->Height(), 20);
  EXPECT_EQ(texture, Resources::Load<Texture2D>("Images/Star")) << "shared with the resources";
  // Released last, after the result has been used.
  AssetCatalog::Release(handle);
}

// The engine's own content holds a real PNG file (3 x 2: the top row red,
// green, blue; the bottom row white, half-transparent black, clear).
TEST(PngDecodeTest, AContentPngDecodesIntoReadablePixelsFromTheBottomRow) {
  RegisterEngineTypes();
  Device device;
  Device::Scope scope(device);
  // The device is made without a content path, so this file comes from the default content.
  auto texture = Resources::Load<Texture2D>("Tests/Engine/Images/Swatches");
  ASSERT_TRUE(texture);
  ASSERT_TRUE(texture->IsReadable());
  ASSERT_EQ(texture->Width(), 3);
  ASSERT_EQ(texture->Height(), 2);
  // PNG files store the top row first, but pixels are indexed from the bottom: index 0 is the
  // white texel and (2, 1) is index 1 * 3 + 2 = 5, the blue one.
  const std::vector<Color32> expected = {
      Color32(255, 255, 255, 255), Color32(0, 0, 0, 128), Color32(0, 0, 0, 0),  // bottom row
      Color32(255, 0, 0, 255),     Color32(0, 255, 0, 255), Color32(0, 0, 255, 255)};
  EXPECT_EQ(texture->GetPixels32(), expected);
  EXPECT_TRUE(texture->GetPixel(2, 1) == Color(0, 0, 1, 1));
  EXPECT_FALSE(texture->ImageData().empty()) << "the file's bytes stay";

  // The pixels can be changed and uploaded like those of a made texture.
  std::vector<Color32> pixels = texture->GetPixels32();
  pixels[0] = Color32(1, 2, 3, 4);
  texture->SetPixels32(pixels);
  texture->Apply();
  EXPECT_EQ(texture->GetPixels32()[0], Color32(1, 2, 3, 4));
  // Counts the one Apply above; neither loading the file nor SetPixels32 adds to it.
  EXPECT_EQ(texture->ApplyCount(), 1);
  EXPECT_THROW(texture->SetPixels32(std::vector<Color32>(5)), System::ArgumentException);
}

TEST(PngDecodeTest, AFileThatDoesNotDecodeKeepsOnlyItsSize) {
  RegisterEngineTypes();
  Device device;
  Device::Scope scope(device);
  std::vector<Color32> pixels;
  int width = 0, height = 0;
  // A failed decode must leave the output empty, so that no half-filled pixels reach a texture.
  EXPECT_FALSE(detail::DecodePng(PngFile(4, 4), width, height, pixels)) << "no image data";
  EXPECT_TRUE(pixels.empty());
  EXPECT_FALSE(detail::DecodePng(PngFile(0x7FFFFFFF, 1), width, height, pixels)) << "too wide";
  auto texture = Texture2D::Create(1, 1);
  // Loading still succeeds, because the header gives a valid size; what is lost is the pixels, so
  // reading them throws.
  ASSERT_TRUE(texture->LoadImage(PngFile(0x7FFFFFFF, 1)));
  EXPECT_EQ(texture->Width(), 0x7FFFFFFF);
  EXPECT_FALSE(texture->IsReadable());
  EXPECT_THROW(texture->GetPixels32(), System::InvalidOperationException);
}

}  // namespace
}  // namespace Eng
