/*
 * Checks the scene components inside a whole engine: camera and canvas geometry, scrolling,
 * pointer input, sprite bounds, sound and bodies. Some tests load the test_ui scene, whose button
 * calls script methods by name, so the script is registered before each test. Its handlers write
 * to a journal shared between tests, which is emptied first. Pointer calls are handled in the next
 * step(), so their checks come after it.
 */
#include "engine_fixture.h"

#include <gmock/gmock.h>

using namespace engine;
using ::testing::ElementsAre;
using testsupport::journal;

namespace {

// Pick and Named are reached by name, with arguments from the scene; the pointer handlers write
// the node's name, so the journal shows what was hit and in what order.
class Clicks : public SceneScript {
public:
    void Pick(int n) { journal().push_back("Pick " + std::to_string(n)); }
    void Named(std::string s) { journal().push_back("Named " + s); }
    void onPointerDown(const PointerEvent& e) override { journal().push_back(self().name() + ".down"); }
    void onPointerUp(const PointerEvent& e) override { journal().push_back(self().name() + ".up"); }
    void onBeginDrag(const PointerEvent& e) override { journal().push_back(self().name() + ".begin"); }
    void onDrag(const PointerEvent& e) override { journal().push_back(self().name() + ".drag"); }
    void onEndDrag(const PointerEvent& e) override { journal().push_back(self().name() + ".end"); }
};

class Components : public testsupport::EngineTest {
protected:
    void SetUp() override {
        ScriptRegistry::instance().add<Clicks>("TestClicks", [](auto& c) {
            c.method("Pick", &Clicks::Pick);
            c.method("Named", &Clicks::Named);
        });
        journal().clear();
    }
};

void expectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace

TEST_F(Components, CameraConvertsBetweenViewportScreenAndWorld) {
    eng->device().setScreenSize(1080, 1920);
    Node n = eng->createNode("Main Camera");
    n->setPosition({1, 2, -10});
    auto& cam = n->add<Camera>();
    EXPECT_FLOAT_EQ(cam.orthographicSize, 5);
    EXPECT_FLOAT_EQ(cam.aspect(), 1080.0f / 1920.0f);
    // orthographicSize is half the height of the view: 5 up and down, and 5 x 0.5625 = 2.8125 to
    // each side. The z of a viewport or screen point is the distance in front of the camera, so z
    // = 1 from a camera at -10 gives -9.
    float halfW = 5 * 1080.0f / 1920.0f;
    expectNear(cam.viewportToWorld({0, 0, 0}), {1 - halfW, -3, -10});
    expectNear(cam.viewportToWorld({1, 1, 1}), {1 + halfW, 7, -9});
    expectNear(cam.worldToViewport({1, 2, 0}), {0.5f, 0.5f, 10});
    expectNear(cam.worldToScreen({1, 7, 0}), {540, 1920, 10});
    expectNear(cam.screenToWorld({0, 960, 10}), {1 - halfW, 2, 0});
    EXPECT_EQ(eng->mainCamera(), &cam);
}

TEST_F(Components, TheCanvasFillsTheViewAt1920UnitsHigh) {
    eng->device().setScreenSize(1000, 1000); // a square window: 1920 x 1920 canvas units
    eng->scenes().load("test_ui");
    Node canvas = eng->find("Canvas");
    auto& rt = canvas->require<RectTransform>();
    EXPECT_FLOAT_EQ(rt.size().y, 1920);
    EXPECT_FLOAT_EQ(rt.size().x, 1920);
    // The view is 10 world units high and the canvas 1920 units, which fixes the scale.
    expectNear(canvas->lossyScale(), glm::vec3(10.0f / 1920.0f));
    glm::vec3 corners[4];
    rt.worldCorners(corners);
    expectNear(corners[0], {-5, -5, 0});
    expectNear(corners[2], {5, 5, 0});
    // A node anchored to the top-right corner follows the canvas's new width.
    Node tr = eng->find("TopRight");
    tr->require<RectTransform>().worldCorners(corners);
    expectNear(corners[2], {5, 5, 0});
    eng->device().setScreenSize(1080, 1920);
    // The canvas takes its new width of 1080 in this frame: the right edge moves in from 5 to
    // 2.8125, while the anchored position stays zero.
    eng->step(0.1f);
    EXPECT_FLOAT_EQ(rt.size().x, 1080);
    tr->require<RectTransform>().worldCorners(corners);
    expectNear(corners[2], {5 * 1080.0f / 1920.0f, 5, 0});
    EXPECT_EQ(tr->require<RectTransform>().anchoredPosition(), glm::vec2(0, 0));
}

TEST_F(Components, RectTransformAnchorsAndPivot) {
    Rect parent{-540, -960, 1080, 1920};
    // The anchors span the parent's width and no height, so the size is 1080 - 100 by 0 + 200. The
    // pivot, in the middle of the bottom edge, lies 50 above the parent's bottom at (0, -910),
    // which puts the left edge at -490.
    Rect r = RectTransform::rectInParent(parent, {0, 0}, {1, 0}, {0.5f, 0}, {-100, 200}, {0, 50});
    EXPECT_EQ(r, (Rect{-490, -910, 980, 200}));
    Node p = eng->createNode("p");
    p->add<RectTransform>().sizeDelta = {1000, 2000};
    Node c = eng->createNode("c", p);
    auto& crt = c->add<RectTransform>();
    crt.anchorMin = crt.anchorMax = {0, 1};
    // The anchor is the parent's top-left corner, (-500, 1000) from its centre; adding (10, -20)
    // gives the local position (-490, 980).
    crt.setAnchoredPosition({10, -20});
    EXPECT_EQ(c->localPosition(), glm::vec3(-490, 980, 0));
    EXPECT_EQ(crt.anchoredPosition(), glm::vec2(10, -20));
    crt.setSize({50, 60});
    EXPECT_EQ(crt.size(), glm::vec2(50, 60));
}

TEST_F(Components, ScrollRectNormalisedPositionsMoveTheContent) {
    eng->scenes().load("test_ui");
    auto& sr = eng->find("Scroll")->require<ScrollRect>();
    EXPECT_NEAR(sr.verticalNormalizedPosition(), 1.0f, 1e-4) << "content starts at the top";
    sr.setVerticalNormalizedPosition(0);
    // 0 is the end of the content: its bottom edge then rests on that of the viewport.
    EXPECT_NEAR(sr.contentRect().yMin(), sr.viewportRect().yMin(), 1e-3);
    sr.setVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(sr.verticalNormalizedPosition(), 0.5f, 1e-4);
    sr.setVerticalNormalizedPosition(7); // clamped
    EXPECT_NEAR(sr.verticalNormalizedPosition(), 1.0f, 1e-4);
}

TEST_F(Components, AClickOnAButtonRunsItsBoundCallsByName) {
    eng->device().setScreenSize(1080, 1920);
    eng->scenes().load("test_ui");
    eng->step(0.1f);
    // The button is 300 x 150 canvas units, 400 below the centre: at screen (540, 560) in pixels.
    glm::vec2 at{545, 565};
    eng->input().pointerDown(at);
    eng->step(0.1f);
    EXPECT_TRUE(eng->input().buttonDown());
    eng->input().pointerUp(at);
    eng->step(0.1f);
    EXPECT_TRUE(eng->input().buttonUp());
    EXPECT_FALSE(eng->input().buttonHeld());
    EXPECT_THAT(journal(), ElementsAre("Pick 3", "Named ok"));
    // Released elsewhere: no click.
    journal().clear();
    eng->input().pointerDown(at);
    eng->input().pointerUp({100, 100});
    eng->step(0.1f);
    EXPECT_TRUE(journal().empty());
    // A button that is not interactable does nothing.
    eng->find("OkButton")->require<Button>().interactable = false;
    eng->input().pointerDown(at);
    eng->input().pointerUp(at);
    eng->step(0.1f);
    EXPECT_TRUE(journal().empty());
}

TEST_F(Components, PressAndDragOnAColliderInTheWorld) {
    eng->device().setScreenSize(1080, 1920);
    eng->scenes().load("test_ui");
    eng->step(0.1f);
    Camera* cam = eng->mainCamera();
    glm::vec2 ball = glm::vec2(cam->worldToScreen({2, 2, 0}));
    eng->input().pointerDown(ball);
    eng->input().pointerMove(ball + glm::vec2(4, 0)); // below the drag threshold
    eng->input().pointerMove(ball + glm::vec2(40, 0));
    eng->input().pointerMove(ball + glm::vec2(80, 0));
    eng->input().pointerUp(ball + glm::vec2(80, 0));
    eng->step(0.1f);
    // The 4 pixel move leaves no entry. The move to 40 starts the drag and is also its first drag
    // event, the move to 80 is the second, and the release is told before the end of the drag. One
    // step() handles all five calls in order.
    EXPECT_THAT(journal(),
                ElementsAre("Ball.down", "Ball.begin", "Ball.drag", "Ball.drag", "Ball.up", "Ball.end"));
}

TEST_F(Components, SpriteBoundsFollowScaleAndPivot) {
    Node n = eng->createNode("s");
    n->setPosition({1, 1, 0});
    n->setLocalScale({2, 1, 1});
    auto sprite = std::make_shared<Sprite>();
    sprite->rect = {0, 0, 100, 50};
    sprite->pivot = {0.5f, 0};
    auto& sr = n->add<SpriteRenderer>();
    sr.sprite = sprite;
    // At 100 pixels to a unit the sprite is 1 x 0.5; scale 2 makes it 2 wide, centred on x = 1,
    // and the bottom pivot sets it upward from y = 1.
    Bounds b = sr.bounds();
    expectNear(b.min(), {0, 1, 0});
    expectNear(b.max(), {2, 1.5f, 0});
    // Each renderer keeps its own material instance.
    sr.editMaterial().textureOffset = {0.5f, 0};
    Node copy = eng->instantiate(n);
    copy->require<SpriteRenderer>().editMaterial().textureOffset = {0.1f, 0};
    EXPECT_EQ(sr.material->textureOffset, glm::vec2(0.5f, 0));
}

TEST_F(Components, AudioSourcesPlayThroughTheBackend) {
    Node n = eng->createNode("BGM");
    auto& src = n->add<AudioSource>();
    auto clip = std::make_shared<AudioClip>();
    clip->name = "tune";
    clip->path = "Audio/tune";
    clip->length = 0.25f;
    src.clip = clip;
    src.volume = 0.5f;
    src.play();
    EXPECT_TRUE(src.isPlaying());
    // The one-shot's volume is multiplied by the source's, 0.5 x 0.5 = 0.25, and it is logged
    // apart from the main clip.
    src.playOneShot(clip, 0.5f);
    frames(3);
    EXPECT_FALSE(src.isPlaying()) << "a clip of 0.25 s ends after three frames of 0.1 s";
    ASSERT_EQ(audio().played().size(), 2u);
    EXPECT_EQ(audio().played()[0].clipPath, "Audio/tune");
    EXPECT_EQ(audio().played()[0].nodeName, "BGM");
    EXPECT_FLOAT_EQ(audio().played()[1].volume, 0.25f);
    EXPECT_TRUE(audio().played()[1].oneShot);
}

TEST_F(Components, BodiesMoveInTheFixedStepWithoutAPhysicsBackend) {
    Node n = eng->createNode("body");
    auto& rb = n->add<Rigidbody2D>();
    rb.gravityScale = 0;
    rb.mass = 2;
    // An impulse changes the velocity at once by force over mass, 4 / 2 = 2, without waiting for a
    // step. The 0.1 s that follow then move the body by 0.2.
    rb.addForce({4, 0}, ForceMode2D::Impulse);
    EXPECT_EQ(rb.velocity, glm::vec2(2, 0));
    eng->step(0.1f); // five fixed steps of 0.02
    EXPECT_NEAR(n->position().x, 0.2f, 1e-4);
}
