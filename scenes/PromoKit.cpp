/*
 * Lays out the promotion cards, windows and video players, then hands their widgets to handler
 * components that fill them with content. The handlers mostly sit on objects that stay active
 * while the windows they control are hidden, and take their config addresses from the promo
 * settings. Builders find objects made elsewhere by name: the native-ads panel and the more-apps
 * page need the menu canvas, and the loading promotion picks up the home card that
 * BuildMainPromotions adds. A static hook on LoadingManager lets the loading screen show its
 * promotion through the current CrossPromotion instance.
 */
#include "scenes/PromoKit.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "game/shell/LoadingManager.h"
#include "promo/CrossPromotion.h"
#include "promo/IconPromoMembers.h"
#include "promo/MoreApps.h"
#include "promo/PromoSettings.h"
#include "promo/VideoPromo.h"
#include "scenes/UiKit.h"

namespace scenes {

namespace {

using namespace scenes::ui;
namespace promo = Kestrel::SelfCrossPromo;

// Inside this unnamed namespace these hide the constants of the same name in scenes::ui. Outside
// it both would be found and the plain name is ambiguous, which is why BuildLoadingPromotion
// writes ui::kLeft.
constexpr glm::vec2 kRight{1.0f, 0.5f};
constexpr glm::vec2 kLeft{0.0f, 0.5f};

/// An icon slot: a rounded amber tile with a play mark until a downloaded icon covers it. The
/// returned image lies over the tile, clear until the promotion shows an icon in it.
engine::Image& IconTile(engine::Scene& scene, engine::Transform& parent, std::string name, glm::vec2 pos, float side) {
  // Proportions follow the side: a tile of 120 gets a radius of 21.6 and a mark of size 48, and
  // one of 76 a mark of size 30, as the fraction is cut off.
  const float radius = side * 0.18f;
  engine::Image& slot = Panel(scene, parent, "IconSlot", kTop, pos, {side, side}, palette::kAccent, radius);
  Label(scene, slot.transform(), "Placeholder", "\u25B6", kCenter, {0, 0}, {side, side}, static_cast<int>(side * 0.4f),
        palette::kTextDark, true);
  // Same size and radius as the tile, so a loaded icon covers the mark completely. The caller's
  // name goes to this image; the tile is called "IconSlot" in each case.
  engine::Image& icon = Panel(scene, slot.transform(), std::move(name), kCenter, {0, 0}, {side, side},
                              engine::colors::clear, radius);
  return icon;
}

// The small card at the right edge of the menu. Its handler goes on the canvas and gets the card
// as PromoWindow, so hiding the card does not switch the handler off with it.
void BuildIconPage(engine::Scene& scene) {
  engine::GameObject& canvas = Canvas(scene, "SelfCrossPromotion", 5);
  engine::Image& card = Panel(scene, canvas.transform(), "PromoCard", kRight, {-150, 20}, {236, 250}, palette::kPanel, 22);
  Label(scene, card.transform(), "Heading", "MORE GAMES", kTop, {0, -26}, {210, 30}, 22, palette::kAccent, true);
  engine::Image& icon = IconTile(scene, card.transform(), "PromoImage", {0, -116}, 120);
  engine::Button& play = MakeButton(scene, card.transform(), "PlayBtn", "PLAY", kBottom, {0, 36}, {170, 50},
                                    palette::kGo, palette::kText);
  auto& handler = canvas.AddComponent<promo::SelfCrossPromotionHandler>();
  handler.logOn = true;
  // The address comes from the promo settings under a key of this promotion's own, so each
  // promotion can be pointed elsewhere separately.
  handler.configFileUrl = promo::PromoSetting(promo::kIconPromoUrlKey);
  handler.PromoImage = &icon;
  handler.PlayBtn = &play;
  handler.PromoWindow = &card.gameObject();
}

void BuildFullscreenWindow(engine::Scene& scene) {
  // Order 150 lies above the dialogues at 10 and the more-apps page at 140, and below the
  // full-screen video at 160.
  engine::GameObject& canvas = Canvas(scene, "FullscreenCrossPromotion", 150);
  engine::GameObject& window = Fill(scene, canvas.transform(), "PromoWindow");
  window.AddComponent<engine::Image>().color = palette::kShade;
  engine::Image& card = Panel(scene, window.transform(), "WindowCard", kCenter, {0, 0}, {560, 470}, palette::kPanel, 28);
  EntranceAnimation(card.gameObject());
  Label(scene, card.transform(), "Heading", "TRY OUR OTHER GAME", kTop, {0, -52}, {420, 44}, 32, palette::kAccent, true);
  engine::Image& icon = IconTile(scene, card.transform(), "PromoImage", {0, -200}, 200);
  engine::Button& play = MakeButton(scene, card.transform(), "PlayBtn", "PLAY NOW", kBottom, {0, 60}, {300, 76},
                                    palette::kGo, palette::kText);
  engine::Button& close = MakeButton(scene, card.transform(), "CloseButton", "X", kTopRight, {-34, -34}, {52, 52},
                                     palette::kStop, palette::kText);
  // On the canvas and not on the window, because the window is switched off below and would take
  // the handler with it.
  auto& handler = canvas.AddComponent<promo::FullscreenCrossPromotionHandler>();
  handler.logOn = true;
  handler.configFileUrl = promo::PromoSetting(promo::kFullscreenPromoUrlKey);
  handler.PromoImage = &icon;
  handler.PlayBtn = &play;
  handler.PromoWindow = &window;
  engine::Ref<promo::FullscreenCrossPromotionHandler> ref(&handler);
  // Closing goes through the handler, unlike the more-apps window, whose cross merely hides it.
  // The handler thus learns that the window was closed.
  close.onClick.AddListener([ref] {
    if (ref) ref->CloseFullscreenCrosspormotion();
  });
  window.SetActive(false);
}

/// A video picture: a dark rounded frame with a play mark under a raw image that the player
/// fills; the image carries the button that opens the app's page.
engine::RawImage& VideoScreen(engine::Scene& scene, engine::Transform& parent, std::string name, glm::vec2 anchor,
                              glm::vec2 pos, glm::vec2 size, bool button = true) {
  // The frame is 8 larger than the picture, a rim of 4 on each side: 168 x 98 around 160 x 90. Its
  // name is composed before `name` is moved into the picture's node below.
  engine::Image& frame = Panel(scene, parent, name + "Frame", anchor, pos, size + glm::vec2(8, 8), palette::kShade, 10);
  Label(scene, frame.transform(), "Placeholder", "\u25B6", kCenter, {0, 0}, size, static_cast<int>(size.y * 0.35f),
        palette::kAccent, true);
  engine::GameObject& node = Node(scene, frame.transform(), std::move(name), kCenter, {0, 0}, size);
  auto& image = node.AddComponent<engine::RawImage>();
  image.color = engine::colors::clear;  // until a video shows in it
  image.preserveAspect = true;          // a square icon shown in the frame is not stretched
  // Left out for the home and loading cards, which have a labelled button of their own beside the
  // picture.
  if (button) {
    node.AddComponent<engine::Button>();
    PressFeedback(node);
  }
  return image;
}

/// The video promotion: a small panel in the menu's lower left that plays one app's clip, and
/// the fullscreen video (closed at start) with its skip and close buttons.
void BuildVideoPromotion(engine::Scene& scene) {
  // Order 6 keeps the small card over the menu and under the dialogues, while the full-screen part
  // needs a canvas of its own at 160 to cover everything else built here.
  engine::GameObject& canvas = Canvas(scene, "VideoCrossPromotion", 6);
  engine::Image& card = Panel(scene, canvas.transform(), "VideoCard", kBottomLeft, {170, 172}, {280, 112},
                              palette::kPanel, 20);
  // The frame is 168 wide and centred at 92, so it starts 8 units in from the card's left edge.
  engine::RawImage& panelVideo = VideoScreen(scene, card.transform(), "PromoVideoImage", kLeft, {92, 0}, {160, 90});
  Label(scene, card.transform(), "Heading", "NEW GAME", kRight, {-52, 18}, {104, 26}, 15, palette::kAccent, true);
  Label(scene, card.transform(), "Hint", "Tap to play", kRight, {-50, -12}, {100, 24}, 15, palette::kText);
  auto& panelPlayer = card.gameObject().AddComponent<engine::VideoPlayer>();

  // The fullscreen video covers the screen; the skip and close buttons and the caption lie on it.
  engine::GameObject& fullCanvas = Canvas(scene, "FullscreenVideoPromotion", 160);
  // The picture is also the parent of the caption and the two buttons, so switching it off removes
  // the whole full-screen view at once.
  engine::GameObject& screen = Fill(scene, fullCanvas.transform(), "FullScreenVideoPromoImage");
  auto& fullVideo = screen.AddComponent<engine::RawImage>();
  fullVideo.color = palette::kShade;  // until the first frame shows
  screen.AddComponent<engine::Button>();
  PressFeedback(screen);
  engine::Image& pill = Panel(scene, screen.transform(), "Caption", kBottom, {0, 44}, {520, 52}, palette::kPanel, 26);
  Label(scene, pill.transform(), "Text", "Tap the video to get this game free", kCenter, {0, 0}, {500, 40}, 21,
        palette::kText, true);
  // SKIP and the cross share the top right corner: SKIP reaches from -195 to -25 and the cross
  // from -80 to -20. They overlap, so show one at a time.
  engine::Button& skip = MakeButton(scene, screen.transform(), "SkipButton", "SKIP \u25B6", kTopRight, {-110, -50},
                                    {170, 60}, palette::kPanel, palette::kText);
  engine::Button& close = MakeButton(scene, screen.transform(), "CloseButton", "X", kTopRight, {-50, -50}, {60, 60},
                                     palette::kStop, palette::kText);
  // On the canvas, which stays active, and not on the picture, which is switched off at the end.
  auto& fullPlayer = fullCanvas.AddComponent<engine::VideoPlayer>();

  auto& handler = canvas.AddComponent<promo::VideoCrossPromotionHandler>();
  handler.logOn = true;
  handler.configFileUrl = promo::PromoSetting(promo::kVideoPromoUrlKey);
  handler.CrossPromoVideoPlayer = &panelPlayer;
  handler.FullScreenPromoPlayer = &fullPlayer;
  handler.FullScreenVideoPromoImage = &fullVideo;
  handler.PromoVideoImage = &panelVideo;
  handler.FullScreenPromoSkipButton = &skip;
  handler.FullScreenAdCloseButton = &close;
  handler.PromoWindow = &card.gameObject();
  // The buttons are switched off separately from the screen, so activating the screen shows the
  // video with neither of them until the handler turns one on.
  skip.gameObject().SetActive(false);
  close.gameObject().SetActive(false);
  screen.SetActive(false);
}

// Returns the first object of that name in the scene's order, or null. The walk goes on to the end
// after a match, and the test of `found` keeps later namesakes from replacing it.
engine::GameObject* FindNamed(engine::Scene& scene, std::string_view name) {
  engine::GameObject* found = nullptr;
  scene.ForEachObject([&](engine::GameObject& o) {
    if (!found && o.name == name) found = &o;
  });
  return found;
}

/// The object named `name` under `parent`, at any depth.
engine::GameObject* FindIn(engine::GameObject& parent, std::string_view name) {
  // Depth first: a child is compared before its own descendants, and those before the next
  // sibling. `parent` itself is not compared, and null means that nothing below it matched.
  for (engine::Transform* t : parent.transform().children()) {
    if (t->gameObject().name == name) return &t->gameObject();
    if (auto* found = FindIn(t->gameObject(), name)) return found;
  }
  return nullptr;
}

/// The menu's native-ad card becomes the native-ads panel: an icon of a downloaded app beside
/// the card's text, and a play button of the panel in place of the card's own.
void BuildNativeAdsPanel(engine::Scene& scene) {
  engine::GameObject* card = FindNamed(scene, "NativeAdObj");
  // Without the card there is nothing to convert, and the scene simply goes without this
  // promotion.
  if (!card) return;
  // The new icon and button are added after this loop, not in it, as adding children would change
  // the list being walked.
  for (engine::Transform* child : card->transform().children()) {
    engine::GameObject& o = child->gameObject();
    auto* rect = dynamic_cast<engine::RectTransform*>(child);
    // Hidden, not destroyed. The panel's own button below takes over its exact place and size, so
    // bringing this one back would stack the two.
    if (o.name == "InstallButton") o.SetActive(false);
    if (!rect) continue;
    if (o.name == "AdTitle") {
      // The text makes room for the icon: it now starts at 44 - 90 = -46 from the card's middle,
      // just right of the icon's edge at -88 + 38 = -50. The second line uses the same column.
      rect->Place(kTop, {44, -52}, {180, 40});
      if (auto* text = o.GetComponent<engine::Text>()) text->text = "Our Games";
    } else if (o.name == "AdLine") {
      rect->Place(kTop, {44, -86}, {180, 30});
      if (auto* text = o.GetComponent<engine::Text>()) text->text = "Free on the store";
    }
  }
  engine::Image& icon = IconTile(scene, card->transform(), "PromoImage", {-88, -72}, 76);
  engine::Button& play = MakeButton(scene, card->transform(), "PlayBtn", "PLAY FREE", kBottom, {0, 34}, {180, 46},
                                    palette::kGo, palette::kText);
  // Placed on the card itself, so this handler is active just as long as the card is. It gets no
  // PromoWindow, unlike the handlers of the separate canvases.
  auto& handler = card->AddComponent<promo::NativeAdsHandler>();
  handler.logOn = true;
  handler.configFileUrl = promo::PromoSetting(promo::kNativeAdsUrlKey);
  handler.PromoImage = &icon;
  handler.PlayBtn = &play;
}

/// A built-in app's icon, drawn here: a rounded tile of `rgb` with a light disc.
std::shared_ptr<engine::Sprite> DrawnIcon(glm::vec3 rgb) {
  // A square of 64 pixels with four bytes each, red, green, blue and alpha, makes a buffer of
  // 16384 bytes filled row by row.
  constexpr int kSide = 64;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(kSide * kSide * 4));
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const float dx = static_cast<float>(x) - kSide / 2.0f, dy = static_cast<float>(y) - kSide / 2.0f;
      // The disc is centred on pixel (32, 32). Distances are compared squared, which saves a root,
      // and on the middle row it covers x 15 to 49.
      const bool disc = dx * dx + dy * dy < 18.0f * 18.0f;
      // Darkens the tile along y, from 1.0 in row 0 to about 0.70 in row 63. The disc is not
      // shaded.
      const float shade = 1.0f - 0.3f * static_cast<float>(y) / kSide;
      std::uint8_t* p = &px[static_cast<std::size_t>((y * kSide + x) * 4)];
      // The components of `rgb` must lie between 0 and 1 to fit a byte; 0.25 in row 0 gives 63.75,
      // stored as 63.
      p[0] = disc ? 250 : static_cast<std::uint8_t>(rgb.r * 255 * shade);
      p[1] = disc ? 250 : static_cast<std::uint8_t>(rgb.g * 255 * shade);
      p[2] = disc ? 245 : static_cast<std::uint8_t>(rgb.b * 255 * shade);
      // Opaque right into the corners; the rounding on screen comes from the corner radius of the
      // image that shows the sprite.
      p[3] = 255;
    }
  }
  return promo::SpriteFromTex2d(engine::Texture2D(kSide, kSide, std::move(px)));
}

/// The more-apps page: a window with a scrolling row of the makers' apps, opened by its own
/// button in the menu's bottom row (hidden until the row has entries).
void BuildMoreAppsPage(engine::Scene& scene, engine::Transform& menuCanvas) {
  // The root carries the list, the loader and the handler and stays active; the window below it is
  // what opens and closes. The entries can therefore be prepared while the page is out of sight.
  engine::GameObject& root = Canvas(scene, "MoreAppsPage", 140);
  engine::GameObject& window = Fill(scene, root.transform(), "MoreAppsWindow");
  window.AddComponent<engine::Image>().color = palette::kShade;
  engine::Image& card = Panel(scene, window.transform(), "MoreAppsCard", kCenter, {0, 0}, {1000, 470}, palette::kPanel, 28);
  Label(scene, card.transform(), "Heading", "MORE GAMES FROM US", kTop, {0, -50}, {700, 48}, 34, palette::kAccent, true);
  engine::Button& close = MakeButton(scene, card.transform(), "CloseButton", "X", kTopRight, {-34, -34}, {52, 52},
                                     palette::kStop, palette::kText);
  engine::GameObject& view = Node(scene, card.transform(), "Viewport", kCenter, {0, -10}, {920, 250});
  engine::GameObject& row = Node(scene, view.transform(), "Content", kLeft, {0, 0}, {920, 250});
  // With the pivot on the left edge the row keeps its start in place and grows to the right as its
  // width changes. The cast to a reference throws if the node has no RectTransform.
  dynamic_cast<engine::RectTransform&>(row.transform()).pivot = {0.0f, 0.5f};

  // The entry every row entry copies: a card with the icon, the name and an install button.
  engine::Image& proto = Panel(scene, card.transform(), "ItemTemplate", kCenter, {0, 0}, {210, 250},
                               palette::kPanelLight, 20);
  engine::Image& slot = Panel(scene, proto.transform(), "IconSlot", kTop, {0, -76}, {112, 112}, palette::kAccent, 20);
  engine::Image& icon = Panel(scene, slot.transform(), "icon", kCenter, {0, 0}, {112, 112}, engine::colors::clear, 20);
  engine::Text& name = Label(scene, proto.transform(), "appName", "App", kBottom, {0, 96}, {194, 44}, 19, palette::kText, true);
  engine::Button& install = MakeButton(scene, proto.transform(), "btn", "INSTALL", kBottom, {0, 34}, {160, 48},
                                       palette::kGo, palette::kText);
  // The view names the three parts that differ from entry to entry, so code filling one need not
  // search for them.
  auto& templateView = proto.gameObject().AddComponent<promo::ItemView>();
  templateView.icon = &icon;
  templateView.appName = &name;
  templateView.btn = &install;
  // Inactive so that the pattern is not seen as an entry. It also lies under the card and not in
  // the row, which leaves the row's children to real entries.
  proto.gameObject().SetActive(false);

  engine::GameObject& barObject = Node(scene, card.transform(), "Scrollbar", kBottom, {0, 36}, {700, 18});
  auto& bar = barObject.AddComponent<engine::Scrollbar>();

  // The list needs the pattern, the row and the scrollbar, and all three are built by now.
  auto& list = root.AddComponent<promo::MoreAppsScrollController>();
  list._itemTemplate = &templateView;
  list._fitter = &row;
  list.scrollbar = &bar;
  auto& loader = root.AddComponent<promo::ItemLoader>();
  const std::string own = promo::PromoSetting("identifier");
  // The built-in entries pair a drawn icon and a title with an identifier from the settings, so
  // they need no download.
  loader.AndroidApps = {
      {DrawnIcon({0.25f, 0.55f, 0.90f}), "City Bus Driver", promo::PromoSetting("moreAppId1")},
      {DrawnIcon({0.85f, 0.45f, 0.20f}), "Cargo Transport", promo::PromoSetting("moreAppId2")},
      {DrawnIcon({0.90f, 0.25f, 0.25f}), "Fire Truck Rescue", promo::PromoSetting("moreAppId3")},
      {DrawnIcon({1.00f, 0.71f, 0.10f}), "Tow Truck Rescue", own},  // this app: never listed
  };
  // A copy taken once the list is complete, so both platforms offer the same apps. Entries added
  // to AndroidApps after this point would be missing here.
  loader.IosApps = loader.AndroidApps;

  // Goes on the menu's canvas, mirroring the button at x -135. Both are 250 wide, which leaves a
  // gap of 20 between them.
  engine::Button& open = MakeButton(scene, menuCanvas, "MoreAppsButton", "OUR GAMES", kBottom, {135, 128},
                                    {250, 56}, palette::kAccent, palette::kTextDark);
  auto& handler = root.AddComponent<promo::MoreAppsHandler>();
  handler.logOn = true;
  handler.configFileUrl = promo::PromoSetting(promo::kMoreAppsUrlKey);
  // The handler gets the button and not the window: it governs whether the page can be opened,
  // while the listeners below do the opening and closing.
  handler._moreAppsBtn = &open.gameObject();
  engine::Ref<engine::GameObject> windowRef(&window);
  open.onClick.AddListener([windowRef] {
    if (windowRef) windowRef->SetActive(true);
  });
  close.onClick.AddListener([windowRef] {
    if (windowRef) windowRef->SetActive(false);
  });
  window.SetActive(false);
}

/// The home promotion: a card between the menu's icon page and its play button with an app's
/// video or icon, its name and a store button. CrossPromotion fills it (BuildLoadingPromotion).
void BuildHomePromotion(engine::Scene& scene) {
  // BuildLoadingPromotion finds this canvas, and the card, picture, text and button in it, by
  // their names. A renamed part would stay with its placeholder and no handler.
  engine::GameObject& canvas = Canvas(scene, "HomeCrossPromotion", 6);
  engine::Image& card = Panel(scene, canvas.transform(), "HomeCard", kBottomRight, {-150, 214}, {236, 88},
                              palette::kPanel, 18);
  // The returned image is not kept, because it is looked up by name later. There is no button on
  // it, as GET stands beside it.
  VideoScreen(scene, card.transform(), "HomeImage", kLeft, {62, 0}, {104, 58}, false);
  Label(scene, card.transform(), "HomeGameNameText", "Our Games", kRight, {-58, 18}, {108, 26}, 15, palette::kText, true);
  MakeButton(scene, card.transform(), "HomeButton", "GET", kRight, {-58, -16}, {96, 34}, palette::kGo, palette::kText);
}

// Loads a picture from the promo folder of the configured assets directory. The result is tested
// before it is put on the home card.
std::shared_ptr<engine::Texture2D> AssetPicture(const std::string& name) {
  return promo::LoadPNG(promo::PromoSetting("assetsDir") + "/promo/" + name);
}

}  // namespace

// Builds the promotion inside the loading window and creates the CrossPromotion that runs both
// this card and the home card. The home card is optional, so the loading part also works in scenes
// that lack one.
void BuildLoadingPromotion(engine::Scene& scene, engine::Transform& loadingWindow) {
  engine::GameObject& root = Node(scene, loadingWindow, "LoadingCrossPromotion", kTop, {0, -100}, {640, 150});
  engine::Image& card = Panel(scene, root.transform(), "LoadingCard", kCenter, {0, 0}, {640, 150}, palette::kPanel, 24);
  engine::RawImage& picture = VideoScreen(scene, card.transform(), "LoadingImage", ui::kLeft, {124, 0}, {224, 126}, false);
  // Left to right the card holds the framed picture up to 240, the icon from 260 to 324 and the
  // texts from 358 to 558.
  engine::GameObject& iconNode = Node(scene, card.transform(), "LoadingScreenIcon", ui::kLeft, {292, 18}, {64, 64});
  auto& icon = iconNode.AddComponent<engine::RawImage>();
  icon.color = engine::colors::clear;
  Label(scene, card.transform(), "Sponsor", "WHILE YOU WAIT", kTopRight, {-120, -26}, {220, 24}, 15, palette::kAccent, true);
  // Empty until CrossPromotion writes the name of the chosen game; the account line below works
  // the same way.
  engine::Text& name = Label(scene, card.transform(), "LoadingGameNameText", "", ui::kLeft, {458, 28}, {200, 30}, 20,
                             palette::kText, true);
  engine::Text& account = Label(scene, card.transform(), "LoadingAccountText", "", ui::kLeft, {458, 2}, {200, 24}, 15,
                                palette::kText);
  engine::Button& get = MakeButton(scene, card.transform(), "LoadingButton", "GET IT FREE", kBottomRight, {-120, 34},
                                   {200, 46}, palette::kGo, palette::kText);
  auto& loadingPlayer = root.AddComponent<engine::VideoPlayer>();

  // The promotion's own object stays active while the loading window is hidden.
  auto& cp = scene.CreateObject("CrossPromotion").AddComponent<promo::CrossPromotion>();
  // atoi yields 0 for an empty or non-numeric setting, so account 0 is also the default.
  cp.SelectGameStore = std::atoi(promo::PromoSetting(promo::kPromoAccountKey).c_str());
  cp.AccountIcon = AssetPicture("AccountIcon.png");
  cp.AccountPromoImage = AssetPicture("AccountPromoImage.png");
  // The clip is described here by a name and a path.
  cp.AccountVideo = std::make_shared<engine::VideoClip>(
      engine::VideoClip{"AccountVideo", promo::PromoSetting("assetsDir") + "/promo/AccountVideo.mp4"});
  cp.LoadingCrossPromotionObject = &root;
  cp.LoadingVideoPlayer = &loadingPlayer;
  cp.LoadingImage = &picture;
  cp.LoadingScreenIcon = &icon;
  cp.LoadingGameNameText = &name;
  cp.LoadingAccountText = &account;
  cp.LoadingButton = &get;
  // Works only if the home promotion was built earlier; otherwise the Home fields keep their
  // defaults.
  if (engine::GameObject* home = FindNamed(scene, "HomeCrossPromotion")) {
    cp.HomeCrossPromotionObject = home;
    for (engine::Transform* t : home->transform().children()) {
      engine::GameObject& c = t->gameObject();
      if (c.name != "HomeCard") continue;
      // Each part is assigned only if found, so code that uses these fields has to allow for unset
      // ones.
      if (auto* n = FindIn(c, "HomeImage")) cp.HomeImage = n->GetComponent<engine::RawImage>();
      if (auto* n = FindIn(c, "HomeGameNameText")) cp.HomeGameNameText = n->GetComponent<engine::Text>();
      if (auto* n = FindIn(c, "HomeButton")) cp.HomeButton = n->GetComponent<engine::Button>();
    }
    // Added here and not in BuildHomePromotion, so a home canvas gets its player together with the
    // CrossPromotion that drives it. A second call for the same scene would add another.
    cp.HomeVideoPlayer = &home->AddComponent<engine::VideoPlayer>();
    // Until the promotion fills it, the card shows the account's own icon.
    if (cp.HomeImage && cp.AccountIcon) {
      cp.HomeImage->textureAsset = cp.AccountIcon;
      // The picture was created clear, so the texture alone would stay invisible.
      cp.HomeImage->color = engine::colors::white;
    }
  }
  // A static hook that outlasts the scene, so the lambda captures nothing and looks up the
  // instance at the moment of the call. With no CrossPromotion alive it does nothing.
  game::LoadingManager::showLoadingPromotion = [] {
    if (promo::CrossPromotion::instance) promo::CrossPromotion::instance->ShowLoadingCrossPromotion();
  };
}

// The menu's canvas and native-ad card must exist before this runs. The first four builders make
// their own canvases, while the last two attach to the menu and are skipped quietly if their
// target is not found.
void BuildMainPromotions(engine::Scene& scene) {
  BuildIconPage(scene);
  BuildFullscreenWindow(scene);
  BuildVideoPromotion(scene);
  BuildHomePromotion(scene);
  BuildNativeAdsPanel(scene);
  if (engine::GameObject* canvas = FindNamed(scene, "Canvas")) BuildMoreAppsPage(scene, canvas->transform());
}

}  // namespace scenes
