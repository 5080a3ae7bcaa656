#pragma once
// The pop-up and list widgets against the simulator in-process: the session connected, the
// widget's parameters under the ids 4660 and 4661, the commands read back from what the simulator
// received, and the widget driven through the cases of PopupCases.

#include <cstring>
#include <memory>
#include <sstream>

#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Runtime/Mono/Home/HomeWorld.h"
#include "Tools/HomeServer/HomeServer.h"

namespace home_tests
{
// What a widget shows in look 0 (red) and look 1 (blue), the carrier grey with black text between captures.
inline constexpr const char* kLook0 = "(1,0,0,1) (1,0) | (0,0,1,1) | False";
inline constexpr const char* kLook1 = "(0,0,1,1) (0,0) | (1,0,0,1) | False";

inline constexpr uint32_t kFirstId = 4660;
inline constexpr uint32_t kSecondId = 4661;

class PopupWorld : public HomeWorld
{
protected:
    void Connect()
    {
        varav::homeserver::HomeServerOptions options;
        options.port = 0;
        options.maxSeconds = 60;
        server = std::make_unique<varav::homeserver::HomeServer>(options);
        ASSERT_TRUE(server->Start());
        Call("SessionCases", "Create");
        Call("SessionCases", "Connect", std::to_string(server->Port()));
        ASSERT_TRUE(FramesUntil([&] { return Call("SessionCases", "Connected") == "True"; }));
    }
    void TearDown() override
    {
        HomeWorld::TearDown();
        server.reset();
    }
    std::string P(const char* method) { return Call("PopupCases", method); }
    std::string P(const char* method, const std::string& argument) { return Call("PopupCases", method, argument); }

    // "kind mode", then the looks "key r g b" captured and a frame for the widget's start.
    void Make(const std::string& spec, std::initializer_list<const char*> looks)
    {
        P("Create", spec);
        for (const char* look : looks)
            P("Capture", look);
        world.Step(kFrame);
    }

    // The client's commands of the id, as the simulator received them.
    std::vector<varav::homeserver::Frame> Commands(uint32_t id) const
    {
        std::vector<varav::homeserver::Frame> frames;
        for (const varav::homeserver::FrameRecord& r : server->Records())
            if (r.incoming && r.frame.id == id && r.frame.kind == varav::homeserver::kCommand)
                frames.push_back(r.frame);
        return frames;
    }
    // Their values, one word each: floats with three decimals, everything else as a number.
    std::string Sent(uint32_t id = kFirstId) const
    {
        std::ostringstream text;
        for (const varav::homeserver::Frame& f : Commands(id))
        {
            if (text.tellp() > 0)
                text << ' ';
            if (f.type == varav::homeserver::kFloat)
            {
                float v = 0.0f;
                std::memcpy(&v, &f.value, sizeof v);
                text.precision(3);
                text << std::fixed << v;
            }
            else
                text << f.value;
        }
        return text.str();
    }
    // Frames with real time passing until the id has that many commands, then a little longer,
    // so that a command too many shows too.
    std::string SentAfter(size_t count, uint32_t id = kFirstId)
    {
        FramesUntil([&] { return Commands(id).size() >= count; }, 5.0);
        Quiet();
        return Sent(id);
    }
    // Frames with real time for the answers to arrive and for nothing else to go out.
    void Quiet(double seconds = 0.3)
    {
        FramesUntil([] { return false; }, seconds);
    }
    // Until every answer to the widget's commands has arrived.
    bool Answered()
    {
        return FramesUntil([&] { return P("Pending").find("True") == std::string::npos; }, 5.0);
    }
    int Coroutines()
    {
        Object* object = Object::FindLoadedObject(std::stoi(P("Id")));
        MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(object);
        return behaviour != nullptr ? behaviour->CountCoroutines() : -1;
    }

    std::unique_ptr<varav::homeserver::HomeServer> server;
};
} // namespace home_tests
