// Registers the probe script of the framework tests, so scene files and delayed calls reach it by name.
#include "framework_fixture.h"

namespace {

engine::ScriptClass<fwtest::Probe> probeRegistration("FrameworkTestProbe",
                                                     [](engine::ScriptClassBuilder<fwtest::Probe>& c) {
                                                         c.base<game::Base>();
                                                         c.field("label", &fwtest::Probe::label);
                                                     });

} // namespace
