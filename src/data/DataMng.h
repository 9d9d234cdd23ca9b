#pragma once

#include "data/conversions.h"
#include "data/data_context.h"
#include "data/xml_form.h"
#include "platform/core/device.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"

#include <memory>
#include <string>

namespace game {

// Base of the stored objects. An object is stored as the Base64 text of its XML document in the text
// setting named after its class, and loaded back from there.
class DataMng {
public:
    // Writes the stored form of `obj` under T's class name. When the document cannot be made, the
    // setting keeps its old value and the error goes to the caller.
    template <class T> static void Save(const T& obj, engine::PrefsStore& prefs) {
        std::string text = LoadAsString(obj);
        prefs.setString(T::ClassName, text);
    }
    template <class T> static void Save(const T& obj) { Save(obj, data::DataContext::Current().prefs); }

    // A new object from the setting named after T (absent or empty: constructor defaults). Throws
    // data::StoredFormError when the text is not Base64 or not a document of the class.
    template <class T> static std::shared_ptr<T> Load(const engine::PrefsStore& prefs) {
        return data::FromStoredText<T>(prefs.getString(T::ClassName));
    }
    template <class T> static std::shared_ptr<T> Load() {
        return Load<T>(data::DataContext::Current().prefs);
    }

    // The Base64 text that Save would store, without storing it.
    template <class T> static std::string LoadAsString(const T& obj) { return data::ToStoredText(obj); }

    // Text to int (0 for anything but optional white space, a sign and digits in int range).
    static int ic(const data::AnyText& o) { return data::ToInt32(o, data::NumberCulture::Invariant()); }
    static int ic(const data::AnyText& o, const data::NumberCulture& c) { return data::ToInt32(o, c); }
    // Text to float written with a decimal point (the game's own texts, whatever the device culture),
    // 0 when it is not a number.
    static float fc(const data::AnyText& o) { return data::ToFloat(o, data::NumberCulture::Invariant()); }
    static float fc(const data::AnyText& o, const data::NumberCulture& c) { return data::ToFloat(o, c); }

protected:
    // Load, but a stored text that cannot be read does not stop the game: it is logged, kept under
    // "<class>.unreadable.<yyyyMMddHHmmss>" so nothing is lost, and a new object is answered.
    template <class T> static std::shared_ptr<T> LoadOrKeepUnreadable(const data::DataContext& ctx) {
        try {
            return Load<T>(ctx.prefs);
        } catch (const data::StoredFormError& e) {
            KeepUnreadable(T::ClassName, e.what(), ctx);
            return std::make_shared<T>();
        }
    }

private:
    static void KeepUnreadable(const char* setting, const char* why, const data::DataContext& ctx);
};

} // namespace game
