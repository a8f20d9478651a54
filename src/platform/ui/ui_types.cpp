/*
 * Adds the text, image, button, audio source, panel and screen transform components to the global
 * type registry, each under a string equal to its class name.
 */
#include "platform/ui/ui_types.hpp"

#include "platform/core/scene_loader.hpp"
#include "platform/ui/audio.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/screen_transform.hpp"
#include "platform/ui/text.hpp"

namespace hc {

void register_ui_types() {
    auto& r = TypeRegistry::global();
    r.add<Text>("Text");
    r.add<Image>("Image");
    r.add<Button>("Button");
    r.add<AudioSource>("AudioSource");
    r.add<Panel>("Panel");
    r.add<ScreenTransform>("ScreenTransform");
}

} // namespace hc
