/*
 * Runs a text script against the live game, one command at a time, to steer it and check what it
 * does. LoadText splits each line into words and rejects bad quoting or unknown commands before
 * anything runs; BeginFrame then calls the current line's handler, again in later frames while it
 * yields, and moves on within the same frame once it is done. Handlers reach fields and methods
 * through the type registry, with words turned into Json and results turned back into text. A
 * failed check ends the run with exit code 1, a malformed line with 2. The command table and the
 * log mark are shared by the whole process.
 */
#include "platform/engine/script/DriveScript.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/engine/Component.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace engine {
namespace {

using Status = ScriptCommand::Status;

// Kept inside a function so that the map exists at its first use, even when a command is
// registered during static initialization.
std::map<std::string, DriveScript::Handler>& Commands() {
    static std::map<std::string, DriveScript::Handler> commands;
    return commands;
}

// The script whose BeginFrame ran last. It lets the static Print add to that script's output;
// before any script has run, Print writes to stdout only.
DriveScript* runningScript = nullptr;

// Tries a whole number first so that "3" stays an integer in Json; the search for a point sends
// "3.0" to the double branch even if ParseInt would take it.
bool ParseNumberWord(const std::string& word, Json& out) {
    int i = 0;
    if (Format::ParseInt(word, i) && word.find('.') == std::string::npos) {
        out = i;
        return true;
    }
    double d = 0.0;
    if (Format::ParseDouble(word, d)) {
        out = d;
        return true;
    }
    return false;
}

// What a script command is aimed at: a static class, or a component of an object.
struct Target {
    // For a static class self stays null; for a component it is the address of its Component base.
    const TypeInfo* type = nullptr;
    void* self = nullptr;
};

// Looks for a static class first, then for an object, so a static class hides an object of the
// same name, and a member missing from it is an error rather than a reason to look further.
// "Root/Car:Wheel" means the component Wheel of the object "Root/Car". Inactive objects are found
// too.
bool ResolveTarget(const std::string& target, const std::string& member, bool method, Target& out,
                   std::string& error) {
    if (const TypeInfo* t = TypeRegistry::Find(target); t && t->isStatic) {
        if (method ? t->FindMethod(member) == nullptr : t->FindField(member) == nullptr) {
            error = target + " has no " + (method ? "method" : "field") + " \"" + member + "\"";
            return false;
        }
        out = Target{t, nullptr};
        return true;
    }
    std::string path = target;
    std::string typeName;
    // Splits at the last colon, so an object whose own path contains a colon can be named only
    // with its component after it.
    if (const size_t colon = target.rfind(':'); colon != std::string::npos) {
        path = target.substr(0, colon);
        typeName = target.substr(colon + 1);
    }
    SceneObject* object = SceneObject::FindIncludingInactive(path);
    if (!object) {
        error = "no static class or object \"" + path + "\"";
        return false;
    }
    if (!typeName.empty()) {
        Component* c = object->GetComponent(typeName);
        if (!c) {
            error = "\"" + path + "\" has no component " + typeName;
            return false;
        }
        const TypeInfo& t = c->GetType();
        if (method ? t.FindMethod(member) == nullptr : t.FindField(member) == nullptr) {
            error = typeName + " has no " + (method ? "method" : "field") + " \"" + member + "\"";
            return false;
        }
        out = Target{&t, static_cast<void*>(c)};
        return true;
    }
    // With no component named, the first one that has the member wins, so name the component when
    // several share a member name.
    for (const auto& c : object->Components()) {
        const TypeInfo& t = c->GetType();
        if (method ? t.FindMethod(member) != nullptr : t.FindField(member) != nullptr) {
            out = Target{&t, static_cast<void*>(c.get())};
            return true;
        }
    }
    error = "no component of \"" + path + "\" has a " + (method ? "method" : "field") + " \"" + member + "\"";
    return false;
}

// Runs "TARGET METHOD ARGS..." and gives the result as text ("" for none).
bool RunCall(const std::vector<std::string>& words, std::string& resultText, bool& hasResult, std::string& error) {
    if (words.size() < 2) {
        error = "needs TARGET METHOD [ARGS...]";
        return false;
    }
    Target target;
    if (!ResolveTarget(words[0], words[1], true, target, error)) return false;
    const MethodInfo* m = target.type->FindMethod(words[1]);
    if (!m) {
        error = target.type->name + " has no method \"" + words[1] + "\"";
        return false;
    }
    std::vector<Json> args;
    const std::vector<std::string> argWords(words.begin() + 2, words.end());
    // This refuses both missing and surplus words, so the method gets exactly one Json value per
    // parameter.
    if (!DriveScript::WordsToArgs(argWords, m->params, args, error)) return false;
    LoadContext context;
    Json result;
    // The call itself reports values that do not fit; the context's text, when there is one, says
    // more than the general message.
    if (!m->call(target.self, args, result, context)) {
        error = context.error.empty() ? "the arguments do not fit" : context.error;
        return false;
    }
    hasResult = m->returnsValue;
    resultText = hasResult ? DriveScript::ValueToText(result, m->result) : "";
    return true;
}

bool ParseKind(const std::string& word, PrefKind& kind) {
    if (word == "int") kind = PrefKind::Int;
    else if (word == "float") kind = PrefKind::Float;
    else if (word == "string") kind = PrefKind::String;
    else return false;
    return true;
}

std::string PrefText(const PrefEntry& e) {
    switch (e.kind) {
        case PrefKind::Int: return std::to_string(e.intValue);
        case PrefKind::Float: return Format::RoundTrip(e.floatValue);
        case PrefKind::String: return e.stringValue;
    }
    return "";
}

// False when the key does not exist. All three values are filled in, but the callers use only the
// one that matches kind.
bool FindPref(const std::string& key, PrefEntry& out) {
    PrefKind kind;
    if (!Prefs::KindOf(key, kind)) return false;
    out.key = key;
    out.kind = kind;
    out.intValue = Prefs::GetInt(key);
    out.floatValue = Prefs::GetFloat(key);
    out.stringValue = Prefs::GetString(key);
    return true;
}

// Gives "" when from is at or past the end, as when nothing follows "=>". Words are joined by
// single spaces, so the line's quotes and spacing are not restored.
std::string Join(const std::vector<std::string>& words, size_t from) {
    std::string out;
    for (size_t i = from; i < words.size(); ++i) out += (i > from ? " " : "") + words[i];
    return out;
}

// The point in the log up to which expect-log has already looked; LoadText sets it to the end of
// the log.
size_t logMark = 0;

// A handler gets the same ScriptCommand on each call for its line: calls is 0 the first time, and
// state holds what it stored earlier. It must return quickly, since waiting means returning Yield
// and being called again next frame.
void RegisterBuiltins() {
    auto& c = Commands();
    c["frames"] = [](ScriptCommand& cmd) {
        int n = 0;
        if (cmd.args.size() != 1 || !Format::ParseInt(cmd.args[0], n) || n < 0) return cmd.Malformed("frames N");
        // "frames 2" stores 2 and yields, counts down to 1 and yields, then reaches 0 and goes on,
        // two frames after it began. "frames 0" goes on at once.
        if (cmd.calls == 0) cmd.state = n;
        else cmd.state = cmd.state.get<int>() - 1;
        return cmd.state.get<int>() <= 0 ? Status::Next : Status::Yield;
    };
    // Shared by both waits. The first call sets the end time and always yields, so even "wait 0"
    // lasts until the next frame.
    auto waitOn = [](ScriptCommand& cmd, bool real) {
        float s = 0.0f;
        if (cmd.args.size() != 1 || !Format::ParseFloat(cmd.args[0], s) || s < 0.0f) {
            return cmd.Malformed(real ? "wait-real SECONDS" : "wait SECONDS");
        }
        const double now = real ? Time::UnscaledTimePrecise() : Time::NowPrecise();
        if (cmd.calls == 0) {
            // The real start time is kept beside the end time, because game time may stand still
            // and could then never show that the wait is stuck.
            cmd.state = {{"until", now + s}, {"realStart", Time::UnscaledTimePrecise()}};
            return Status::Yield;
        }
        // The small margin keeps rounding in the sum from costing one more frame.
        if (now + 1e-6 >= cmd.state["until"].get<double>()) return Status::Next;
        // Gives up after 100 times the wait plus 600 s of real time: "wait 2" fails once more than
        // 800 real seconds have gone by. A slowed game gets room, but a stopped one cannot hang
        // the script forever.
        if (Time::UnscaledTimePrecise() - cmd.state["realStart"].get<double>() > 100.0 * s + 600.0) {
            return cmd.Fail("game time to pass " + cmd.args[0] + " s", "it stood still (time scale " +
                                                                           Format::RoundTrip(Time::TimeScale()) + ")");
        }
        return Status::Yield;
    };
    c["wait"] = [waitOn](ScriptCommand& cmd) { return waitOn(cmd, false); };
    c["wait-real"] = [waitOn](ScriptCommand& cmd) { return waitOn(cmd, true); };
    c["time-scale"] = [](ScriptCommand& cmd) {
        float s = 0.0f;
        if (cmd.args.size() != 1 || !Format::ParseFloat(cmd.args[0], s)) return cmd.Malformed("time-scale X");
        Time::SetTimeScale(s);
        return Status::Next;
    };
    c["load-scene"] = [](ScriptCommand& cmd) {
        if (cmd.args.size() != 1) return cmd.Malformed("load-scene NAME");
        if (cmd.calls == 0) {
            if (!SceneManager::SceneExists(cmd.args[0])) return cmd.Fail("a scene " + cmd.args[0], "no such scene");
            // The load is asked for in call 0, call 1 yields once more, and call 2 moves on.
            SceneManager::LoadScene(cmd.args[0]);
            return Status::Yield;
        }
        // Go on once the new scene has run its first frame (its Starts and first Update).
        return cmd.calls >= 2 ? Status::Next : Status::Yield;
    };
    c["set-pref"] = [](ScriptCommand& cmd) {
        PrefKind kind;
        if (cmd.args.size() != 3 || !ParseKind(cmd.args[0], kind)) {
            return cmd.Malformed("set-pref int|float|string KEY VALUE");
        }
        const std::string& key = cmd.args[1];
        const std::string& value = cmd.args[2];
        if (kind == PrefKind::Int) {
            int v = 0;
            // A value that does not fit its kind is a mistake in the script, so it is malformed
            // (exit code 2) rather than a failed check.
            if (!Format::ParseInt(value, v)) return cmd.Malformed("set-pref int needs a whole number");
            Prefs::SetInt(key, v);
        } else if (kind == PrefKind::Float) {
            float v = 0.0f;
            if (!Format::ParseFloat(value, v)) return cmd.Malformed("set-pref float needs a number");
            Prefs::SetFloat(key, v);
        } else {
            Prefs::SetString(key, value);
        }
        return Status::Next;
    };
    c["expect-pref"] = [](ScriptCommand& cmd) {
        if (cmd.args.size() != 2) return cmd.Malformed("expect-pref KEY VALUE");
        PrefEntry e;
        if (!FindPref(cmd.args[0], e)) return cmd.Fail(cmd.args[0] + " = " + cmd.args[1], "no such key");
        const std::string seen = PrefText(e);
        bool same = false;
        // Ranges count only for the number kinds: "100..200" accepts an int of 150, while a string
        // must equal the text exactly, dots and all.
        if (e.kind != PrefKind::String && DriveScript::InRange(cmd.args[1], seen)) {
            same = true;
        } else if (e.kind == PrefKind::Int) {
            int v = 0;
            same = Format::ParseInt(cmd.args[1], v) && v == e.intValue;
        } else if (e.kind == PrefKind::Float) {
            float v = 0.0f;
            // The tolerance absorbs the rounding of decimal text to a float.
            same = Format::ParseFloat(cmd.args[1], v) && std::fabs(v - e.floatValue) <= 1e-4f;
        } else {
            same = cmd.args[1] == e.stringValue;
        }
        if (!same) return cmd.Fail(cmd.args[0] + " = " + cmd.args[1], std::string(Prefs::KindName(e.kind)) + " " + seen);
        return Status::Next;
    };
    c["expect-no-pref"] = [](ScriptCommand& cmd) {
        if (cmd.args.size() != 1) return cmd.Malformed("expect-no-pref KEY");
        PrefEntry e;
        if (FindPref(cmd.args[0], e)) return cmd.Fail("no key " + cmd.args[0], std::string(Prefs::KindName(e.kind)) + " " + PrefText(e));
        return Status::Next;
    };
    c["dump-prefs"] = [](ScriptCommand& cmd) {
        if (!cmd.args.empty()) return cmd.Malformed("dump-prefs takes no arguments");
        for (const PrefEntry& e : Prefs::All()) DriveScript::Print(e.key + "\t" + Prefs::KindName(e.kind) + "\t" + PrefText(e));
        return Status::Next;
    };
    c["call"] = [](ScriptCommand& cmd) {
        std::string text, error;
        bool hasResult = false;
        // Errors from RunCall, even a missing method name, count as failures with exit code 1,
        // because it reports them all as one text.
        if (!RunCall(cmd.args, text, hasResult, error)) return cmd.Fail("call " + Join(cmd.args, 0), error);
        if (hasResult) DriveScript::Print("= " + text);
        return Status::Next;
    };
    c["expect-call"] = [](ScriptCommand& cmd) {
        // The first "=>" ends the call. Quotes are already gone by now, so not even a quoted "=>"
        // can be passed as an argument.
        size_t arrow = 0;
        while (arrow < cmd.args.size() && cmd.args[arrow] != "=>") ++arrow;
        if (arrow == cmd.args.size()) return cmd.Malformed("expect-call TARGET METHOD ARGS... => VALUE");
        const std::vector<std::string> call(cmd.args.begin(), cmd.args.begin() + static_cast<long>(arrow));
        const std::string expected = Join(cmd.args, arrow + 1);
        std::string text, error;
        bool hasResult = false;
        if (!RunCall(call, text, hasResult, error)) return cmd.Fail(expected, error);
        if (!hasResult) return cmd.Fail(expected, "the method returns nothing");
        if (!DriveScript::SameText(expected, text)) return cmd.Fail(expected, text);
        return Status::Next;
    };
    c["set-field"] = [](ScriptCommand& cmd) {
        if (cmd.args.size() < 3) return cmd.Malformed("set-field TARGET FIELD VALUE");
        Target target;
        std::string error;
        if (!ResolveTarget(cmd.args[0], cmd.args[1], false, target, error)) return cmd.Fail("set-field " + cmd.args[1], error);
        // Not null, since ResolveTarget has just found this field on the same type.
        const FieldInfo* f = target.type->FindField(cmd.args[1]);
        std::vector<Json> values;
        // The field is treated as a single parameter, so one whose shape takes three words needs
        // exactly three here.
        if (!DriveScript::WordsToArgs({cmd.args.begin() + 2, cmd.args.end()}, {f->shape}, values, error)) {
            return cmd.Fail("a value for " + cmd.args[1], error);
        }
        LoadContext context;
        // read moves the Json value into the object's field; write, used by expect-field, goes the
        // other way.
        if (!f->read(target.self, values[0], context)) return cmd.Fail("a value for " + cmd.args[1], context.error);
        return Status::Next;
    };
    c["expect-field"] = [](ScriptCommand& cmd) {
        if (cmd.args.size() < 3) return cmd.Malformed("expect-field TARGET FIELD VALUE");
        Target target;
        std::string error;
        if (!ResolveTarget(cmd.args[0], cmd.args[1], false, target, error)) return cmd.Fail(Join(cmd.args, 2), error);
        const FieldInfo* f = target.type->FindField(cmd.args[1]);
        const std::string seen = DriveScript::ValueToText(f->write(target.self), f->shape);
        const std::string expected = Join(cmd.args, 2);
        if (!DriveScript::SameText(expected, seen)) return cmd.Fail(cmd.args[1] + " = " + expected, seen);
        return Status::Next;
    };
    c["expect-active"] = [](ScriptCommand& cmd) {
        if (cmd.args.size() != 2 || (cmd.args[1] != "true" && cmd.args[1] != "false")) {
            return cmd.Malformed("expect-active PATH true|false");
        }
        SceneObject* o = SceneObject::FindIncludingInactive(cmd.args[0]);
        if (!o) return cmd.Fail(cmd.args[0] + " active " + cmd.args[1], "no such object");
        const bool active = o->ActiveInHierarchy();
        if (active != (cmd.args[1] == "true")) return cmd.Fail(cmd.args[0] + " active " + cmd.args[1], active ? "true" : "false");
        return Status::Next;
    };
    c["wait-for-active"] = [](ScriptCommand& cmd) {
        float seconds = 0.0f;
        // Written as a negated comparison so that NaN is refused as well as negative numbers.
        if (cmd.args.size() != 2 || !Format::ParseFloat(cmd.args[0], seconds) || !(seconds >= 0.0f))
            return cmd.Malformed("wait-for-active SECONDS PATH");
        // The deadline is in real time, so the wait still ends when the game is paused.
        if (cmd.calls == 0) cmd.state = Time::UnscaledTimePrecise() + seconds;
        // Looked up again on each call, since the object may be created or destroyed while the
        // script waits.
        const SceneObject* o = SceneObject::FindIncludingInactive(cmd.args[1]);
        if (o && o->ActiveInHierarchy()) return Status::Next;
        if (Time::UnscaledTimePrecise() > cmd.state.get<double>())
            return cmd.Fail(cmd.args[1] + " active within " + cmd.args[0] + " s", o ? "inactive" : "no such object");
        return Status::Yield;
    };
    c["expect-log"] = [](ScriptCommand& cmd) {
        if (cmd.args.size() < 2) return cmd.Malformed("expect-log info|warning|error TEXT");
        LogLevel level;
        if (cmd.args[0] == "info") level = LogLevel::Info;
        else if (cmd.args[0] == "warning") level = LogLevel::Warning;
        else if (cmd.args[0] == "error") level = LogLevel::Error;
        else return cmd.Malformed("expect-log info|warning|error TEXT");
        const std::string text = Join(cmd.args, 1);
        const auto entries = Log::Since(logMark);
        // The mark moves on whether or not the text is found. Two expect-log lines in a row
        // therefore look at separate stretches of the log, and the second cannot match an entry
        // from the first one's stretch, even one that came after its match.
        logMark = Log::Written();
        for (const LogEntry& e : entries) {
            if (e.level == level && e.text.find(text) != std::string::npos) return Status::Next;
        }
        std::string seen = entries.empty() ? "nothing logged" : "";
        // The report stops at eight entries to keep a failure readable.
        for (size_t i = 0; i < entries.size() && i < 8; ++i) {
            seen += std::string(i ? " | " : "") + Log::LevelName(entries[i].level) + ": " + entries[i].text;
        }
        return cmd.Fail(cmd.args[0] + " containing \"" + text + "\"", seen);
    };
    c["teleport"] = [](ScriptCommand& cmd) {
        if (cmd.args.size() != 4 && cmd.args.size() != 5) return cmd.Malformed("teleport PATH X Y Z [YAW]");
        float v[4] = {0, 0, 0, 0};
        // Arguments 1 to 4 fill v[0] to v[3], the last being the yaw. All are parsed before the
        // object is touched, so a bad number moves nothing.
        for (size_t i = 1; i < cmd.args.size(); ++i) {
            if (!Format::ParseFloat(cmd.args[i], v[i - 1])) return cmd.Malformed("teleport needs numbers");
        }
        SceneObject* o = SceneObject::FindIncludingInactive(cmd.args[0]);
        if (!o) return cmd.Fail("an object " + cmd.args[0], "no such object");
        o->transform().SetPosition(Vec3(v[0], v[1], v[2]));
        // Giving a yaw also sets pitch and roll to zero; without one the rotation stays as it was.
        if (cmd.args.size() == 5) o->transform().SetRotation(QuatOps::Euler(0.0f, v[3], 0.0f));
        // Bodies sync to the new pose and stop.
        o->SendMessage("OnTeleported", {}, MessageOptions::DontRequireReceiver);
        return Status::Next;
    };
    c["print"] = [](ScriptCommand& cmd) {
        DriveScript::Print(Join(cmd.args, 0));
        return Status::Next;
    };
    c["quit"] = [](ScriptCommand& cmd) {
        if (!cmd.args.empty()) return cmd.Malformed("quit takes no arguments");
        // Later lines do not run: BeginFrame sees the request as soon as this command is done.
        Engine::Get().RequestQuit(0);
        return Status::Next;
    };
}

// Adds the built-in commands before handing out the table for the first time, so a later
// RegisterCommand with a built-in's name replaces it. RegisterBuiltins must use Commands rather
// than this function, which is still handing over the table at that point.
std::map<std::string, DriveScript::Handler>& Registry() {
    static bool registered = false;
    if (!registered) {
        registered = true;
        RegisterBuiltins();
    }
    return Commands();
}

}  // namespace

// Only stores the report and gives back the status. The handler has to return that status for
// BeginFrame to print the text and end the run.
ScriptCommand::Status ScriptCommand::Fail(const std::string& expected, const std::string& seen) {
    failureText = "line " + std::to_string(lineNumber) + ": " + lineText + "\n  expected: " + expected + "\n  seen:     " + seen;
    return Status::Fail;
}

ScriptCommand::Status ScriptCommand::Malformed(const std::string& problem) {
    failureText = "line " + std::to_string(lineNumber) + ": " + lineText + "\n  malformed: " + problem;
    return Status::Malformed;
}

void DriveScript::RegisterCommand(const std::string& name, Handler handler) { Registry()[name] = std::move(handler); }

bool DriveScript::HasCommand(const std::string& name) { return Registry().count(name) > 0; }

void DriveScript::Print(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    // Flushed line by line so that a reader of a pipe sees the output as it happens, in step with
    // the messages on stderr.
    std::fflush(stdout);
    if (runningScript) runningScript->output_ += line + "\n";
}

// Cuts a line into plain words, quoted words and JSON values. The line call "a b" {"x": 1} # note
// gives three words: call, a b and {"x": 1}. A # starts a comment only where a word would begin,
// so a#b is one word. An empty or comment-only line gives no words and still succeeds.
bool DriveScript::SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        while (i < n && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= n) break;
        if (line[i] == '#') break;
        std::string word;
        // A quoted word may be empty and ends at its closing quote, so text right after that quote
        // starts a new word.
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == '\\' && i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    word += line[i + 1];
                    i += 2;
                    continue;
                }
                if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                word += line[i++];
            }
            if (!closed) {
                error = "a quote is not closed";
                return false;
            }
        } else if (line[i] == '[' || line[i] == '{') {
            // A JSON value as one word, up to its matching bracket.
            int depth = 0;
            bool inString = false;
            const size_t start = i;
            for (; i < n; ++i) {
                const char ch = line[i];
                if (inString) {
                    // Skips the escaped character, so that \" does not end the string and expose
                    // the brackets inside it to the count.
                    if (ch == '\\') ++i;
                    else if (ch == '"') inString = false;
                    continue;
                }
                if (ch == '"') inString = true;
                else if (ch == '[' || ch == '{') ++depth;
                else if (ch == ']' || ch == '}') {
                    if (--depth == 0) {
                        ++i;
                        break;
                    }
                }
            }
            if (depth != 0) {
                error = "a bracket is not closed";
                return false;
            }
            word = line.substr(start, i - start);
        } else {
            while (i < n && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
        }
        words.push_back(word);
    }
    return true;
}

// Hands the words out to the shapes in order, each taking as many as its words count. With shapes
// of 3 words and 1 word, a Number shape last, "1 2 3 4" gives the array [1,2,3] and the number 4.
// On failure args may hold the values made so far, so callers should use it only after true.
bool DriveScript::WordsToArgs(const std::vector<std::string>& words, const std::vector<ValueShape>& shapes,
                              std::vector<Json>& args, std::string& error) {
    args.clear();
    size_t w = 0;
    for (size_t p = 0; p < shapes.size(); ++p) {
        const ValueShape& shape = shapes[p];
        if (w + static_cast<size_t>(shape.words) > words.size()) {
            error = "too few arguments: parameter " + std::to_string(p + 1) + " needs " + std::to_string(shape.words) +
                    " word" + (shape.words == 1 ? "" : "s");
            return false;
        }
        // More than one word means a group of numbers, whatever the shape's kind says.
        if (shape.words > 1) {
            Json a = Json::array();
            for (int k = 0; k < shape.words; ++k) {
                Json number;
                if (!ParseNumberWord(words[w], number)) {
                    error = "\"" + words[w] + "\" is not a number";
                    return false;
                }
                a.push_back(number);
                ++w;
            }
            args.push_back(a);
            continue;
        }
        const std::string& word = words[w++];
        Json value;
        switch (shape.kind) {
            case ValueKind::String: value = word; break;
            case ValueKind::Number:
                if (!ParseNumberWord(word, value)) {
                    error = "\"" + word + "\" is not a number";
                    return false;
                }
                break;
            case ValueKind::Bool:
                if (word == "true" || word == "1") value = true;
                else if (word == "false" || word == "0") value = false;
                else {
                    error = "\"" + word + "\" is not true or false";
                    return false;
                }
                break;
            case ValueKind::Array:
            case ValueKind::Object:
            case ValueKind::Any: {
                // With exceptions off, bad JSON comes back as a discarded value. For the kind Any
                // the word is then kept as plain text: 5 becomes a number, hello a string.
                Json parsed = Json::parse(word, nullptr, false);
                if (!parsed.is_discarded()) value = parsed;
                else if (shape.kind != ValueKind::Any) {
                    error = "\"" + word + "\" is not valid JSON";
                    return false;
                } else value = word;
                break;
            }
        }
        args.push_back(value);
    }
    if (w != words.size()) {
        error = "too many arguments: " + std::to_string(words.size() - w) + " left over";
        return false;
    }
    return true;
}

// The opposite of WordsToArgs: an array whose shape has several words becomes plain words, so
// [1,2,3] reads "1 2 3" as a script would write it. Strings lose their quotes, null reads "none",
// and other arrays and objects are written as JSON.
std::string DriveScript::ValueToText(const Json& value, const ValueShape& shape) {
    if (shape.words > 1 && value.is_array()) {
        std::string out;
        for (size_t i = 0; i < value.size(); ++i) out += (i ? " " : "") + ValueToText(value[i], ValueShape{});
        return out;
    }
    if (value.is_null()) return "none";
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
    if (value.is_number_unsigned()) return std::to_string(value.get<uint64_t>());
    if (value.is_number_float()) return Format::RoundTrip(value.get<double>());
    return value.dump();
}

namespace {
bool SameJson(const Json& a, const Json& b) {
    // Numbers are compared before types because 3 and 3.0 have different Json types but must count
    // as equal. The tolerance also reaches numbers nested in arrays and objects.
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= 1e-4;
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!SameJson(a[i], b[i])) return false;
        }
        return true;
    }
    if (a.is_object()) {
        // Equal sizes, with each key of one found in the other, mean both have the same keys.
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key()) || !SameJson(it.value(), b[it.key()])) return false;
        }
        return true;
    }
    return a == b;
}
}  // namespace

namespace {

// A number as the game shows it: digits grouped with "," ("10,200") read as the plain number.
bool ParseShownNumber(std::string text, double& value) {
    if (text.find(',') != std::string::npos) {
        std::string plain;
        for (const char c : text)
            if (c != ',') plain += c;
        text = plain;
    }
    return Format::ParseDouble(text, value);
}

}  // namespace

// Both ends are included, and grouped digits are understood: "10000..11000" accepts "10,200". Text
// that is not a range with two number ends, such as "..5", gives false, so callers go on to their
// other comparisons.
bool DriveScript::InRange(const std::string& expected, const std::string& seen) {
    const std::string::size_type dots = expected.find("..");
    if (dots == std::string::npos || dots == 0) return false;
    double lo = 0.0, hi = 0.0, value = 0.0;
    if (!ParseShownNumber(expected.substr(0, dots), lo) || !ParseShownNumber(expected.substr(dots + 2), hi) ||
        !ParseShownNumber(seen, value)) {
        return false;
    }
    return value >= lo && value <= hi;
}

// Compares word by word after an exact match fails. "1.0 2" equals "1 2.00005", since each pair of
// numbers is within 1e-4, and a word such as "5..10" on the expected side accepts a number in that
// range. Words that are neither equal, in range nor valid JSON on both sides make the texts
// differ.
bool DriveScript::SameText(const std::string& expected, const std::string& seen) {
    if (expected == seen) return true;
    std::vector<std::string> a, b;
    std::string error;
    if (!SplitWords(expected, a, error) || !SplitWords(seen, b, error) || a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i] || DriveScript::InRange(a[i], b[i])) continue;
        Json x = Json::parse(a[i], nullptr, false);
        Json y = Json::parse(b[i], nullptr, false);
        if (x.is_discarded() || y.is_discarded() || !SameJson(x, y)) return false;
    }
    return true;
}

bool DriveScript::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read the drive script\n", path.c_str());
        Finish(2);
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return LoadText(buffer.str(), path);
}

// Checks all lines before any runs, so a typo in the last one shows up before the first has
// changed the game. Custom commands must therefore be registered before loading. The first bad
// line ends the run with exit code 2.
bool DriveScript::LoadText(const std::string& text, const std::string& name) {
    name_ = name;
    lines_.clear();
    next_ = 0;
    finished_ = false;
    exitCode_ = 0;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // getline leaves the carriage return of Windows line ends in place.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> words;
        std::string error;
        if (!SplitWords(line, words, error)) {
            std::fprintf(stderr, "%s:%d: malformed: %s\n  %s\n", name.c_str(), number, error.c_str(), line.c_str());
            Finish(2);
            return false;
        }
        // Blank and comment lines are not stored but still count, so reported numbers match the
        // text.
        if (words.empty()) continue;
        if (!HasCommand(words[0])) {
            std::fprintf(stderr, "%s:%d: malformed: unknown command \"%s\"\n  %s\n", name.c_str(), number,
                         words[0].c_str(), line.c_str());
            Finish(2);
            return false;
        }
        lines_.push_back(Line{number, line, words});
    }
    // The first expect-log should not match messages logged before the script was loaded.
    logMark = Log::Written();
    return true;
}

// Marks the script done, so BeginFrame does nothing more, and asks the engine to quit with the
// same code.
void DriveScript::Finish(int exitCode) {
    finished_ = true;
    exitCode_ = exitCode;
    Engine::Get().RequestQuit(exitCode);
}

// Meant to be called once per frame, as "frames" counts these calls. Commands that finish at once
// run one after another in the same frame until one yields, fails or asks to quit.
void DriveScript::BeginFrame() {
    if (finished_) return;
    runningScript = this;
    while (next_ < lines_.size()) {
        const Line& line = lines_[next_];
        // A fresh command is made only when a line starts. After a yield running_ is still true,
        // so the next frame continues with the stored state and call count.
        if (!running_) {
            current_ = ScriptCommand{};
            current_.args.assign(line.words.begin() + 1, line.words.end());
            current_.lineNumber = line.number;
            current_.lineText = line.text;
            running_ = true;
        }
        const Status status = Registry()[line.words[0]](current_);
        // Counted after the handler returns, so that its first call sees 0.
        ++current_.calls;
        if (status == Status::Yield) return;
        running_ = false;
        if (status == Status::Fail || status == Status::Malformed) {
            std::fprintf(stderr, "%s: %s %s\n", name_.c_str(), status == Status::Fail ? "FAILED" : "MALFORMED",
                         current_.failureText.c_str());
            Finish(status == Status::Fail ? 1 : 2);
            return;
        }
        ++next_;
        // The command just run, or the game, may have asked to quit. The engine's exit code is
        // then kept, where reaching Finish(0) below would replace it.
        if (Engine::Get().QuitRequested()) {
            finished_ = true;
            exitCode_ = Engine::Get().ExitCode();
            return;
        }
    }
    // The end of the script ends the run.
    Finish(0);
}

}  // namespace engine
