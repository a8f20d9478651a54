/*
 * Plays a display advert network against the clock. Calls change the Ad records at once, while
 * load answers and closings wait as Due entries until frame_update runs them. A load books
 * answer_load, which settles success from the device and the script; showing a loaded full-screen
 * advert books close. Entries carry an id instead of a pointer, so each step looks its Ad up again
 * and does nothing once it is gone.
 */
#include "platform/sdk/display_ads.hpp"

#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/sdk/device.hpp"

#include <algorithm>

namespace hc {

std::string_view ad_format_name(AdFormat f) {
    switch (f) {
    case AdFormat::banner:
        return "banner";
    case AdFormat::interstitial:
        return "interstitial";
    case AdFormat::app_open:
        return "app_open";
    }
    return "banner";
}

// The pointer leads into ads_, so it holds only until an advert is added or erased; keep the id
// across such calls.
DisplayAds::Ad* DisplayAds::find(AdHandle h) {
    for (Ad& a : ads_)
        if (a.id == h.id)
            return &a;
    return nullptr;
}

const DisplayAds::Ad* DisplayAds::find(AdHandle h) const {
    for (const Ad& a : ads_)
        if (a.id == h.id)
            return &a;
    return nullptr;
}

// Ids count up from 1, which leaves 0 free for the empty handle, and erasing an advert does not
// free its id for the next one.
AdHandle DisplayAds::add(AdFormat format, std::string_view unit) {
    Ad ad;
    ad.id = next_id_++;
    ad.format = format;
    ad.unit = unit;
    ads_.push_back(std::move(ad));
    return AdHandle{ads_.back().id};
}

AdHandle DisplayAds::create_banner(std::string_view unit, AdSize, AdPosition,
                                   DisplayAdEvents events) {
    const AdHandle h = add(AdFormat::banner, unit);
    find(h)->events = std::move(events);
    note("banner create " + std::string(unit));
    return h;
}

AdHandle DisplayAds::create_interstitial(std::string_view unit, DisplayAdEvents events) {
    const AdHandle h = add(AdFormat::interstitial, unit);
    find(h)->events = std::move(events);
    note("interstitial create " + std::string(unit));
    return h;
}

void DisplayAds::load(AdHandle h, const AdRequest&) {
    Ad* ad = find(h);
    // The loading flag allows one outstanding answer per advert; a second load before it arrives
    // would book another and use up another scripted result.
    if (!ad || ad->loading)
        return;
    ad->loading = true;
    note(std::string(ad_format_name(ad->format)) + " load " + ad->unit);
    // With load_seconds at 0.5, a load asked for at 10.0 is answered in the first update at or
    // after 10.5.
    schedule({time_.unscaled_time_precise() + load_seconds, ad->id, Due::What::answer_load});
}

void DisplayAds::load_app_open(std::string_view unit, ScreenOrientation, const AdRequest&,
                               AppOpenLoaded done) {
    // The caller gets no handle yet: it arrives through done, once the load has succeeded.
    const AdHandle h = add(AdFormat::app_open, unit);
    Ad* ad = find(h);
    ad->app_open_done = std::move(done);
    ad->loading = true;
    note("app_open load " + std::string(unit));
    schedule({time_.unscaled_time_precise() + load_seconds, ad->id, Due::What::answer_load});
}

bool DisplayAds::is_loaded(AdHandle h) const {
    // A full-screen advert is spent once shown.
    const Ad* ad = find(h);
    return ad && ad->loaded && !ad->shown_once;
}

bool DisplayAds::on_screen(AdHandle h) const {
    const Ad* ad = find(h);
    // A banner may be marked on_screen before its load is answered, so loaded is tested as well.
    return ad && ad->loaded && ad->on_screen;
}

void DisplayAds::show(AdHandle h) {
    Ad* ad = find(h);
    if (!ad)
        return;
    if (ad->format == AdFormat::banner) {
        ad->on_screen = true; // a banner not yet loaded appears when it loads
        note("banner show " + ad->unit);
        return;
    }
    // A full-screen advert shows once, and only when it has loaded.
    if (!ad->loaded || ad->on_screen || ad->shown_once)
        return;
    ad->on_screen = true;
    ad->shown_once = true;
    note(std::string(ad_format_name(ad->format)) + " show " + ad->unit);
    if (ad->events.opening)
        ad->events.opening(ad->unit);
    schedule({time_.unscaled_time_precise() + show_seconds, ad->id, Due::What::close});
}

void DisplayAds::hide(AdHandle h) {
    Ad* ad = find(h);
    if (!ad || ad->format != AdFormat::banner)
        return;
    ad->on_screen = false;
    note("banner hide " + ad->unit);
}

void DisplayAds::destroy(AdHandle h) {
    // Due entries of the advert stay in the queue; when their time comes, the lookup by id fails
    // and they pass without effect.
    auto it = std::find_if(ads_.begin(), ads_.end(), [&](const Ad& a) { return a.id == h.id; });
    if (it == ads_.end())
        return;
    note(std::string(ad_format_name(it->format)) + " destroy " + it->unit);
    ads_.erase(it);
}

void DisplayAds::script_next_load(AdFormat format, bool fails) {
    // The format's enum value is the index, so scripted_loads_ needs one queue for each AdFormat
    // value.
    scripted_loads_[static_cast<std::size_t>(format)].push_back(fails);
}

// Takes results in the order they were scripted, one per answered load; an empty queue means
// success.
bool DisplayAds::next_load_fails(AdFormat format) {
    auto& queue = scripted_loads_[static_cast<std::size_t>(format)];
    if (queue.empty())
        return false;
    const bool fails = queue.front();
    queue.pop_front();
    return fails;
}

void DisplayAds::answer_load(Scene& scene, std::uint32_t id) {
    Ad* ad = find(AdHandle{id});
    if (!ad)
        return;
    ad->loading = false;
    const Device* device = scene.service<Device>();
    const bool offline =
        device && device->internet_reachability == NetworkReachability::not_reachable;
    // Read even when offline, so an offline load uses up a scripted result too: with true, false
    // queued, an offline load takes the true and the next online load succeeds.
    const bool scripted_failure = next_load_fails(ad->format);
    const std::string error = offline ? offline_message : no_fill_message;
    const bool fails = offline || scripted_failure;
    ad->loaded = !fails;
    const std::string name(ad_format_name(ad->format));
    note(name + (fails ? " failed to load " : " loaded ") + ad->unit);
    // Copies: a handler may create or destroy adverts.
    const std::string unit = ad->unit;
    if (ad->format == AdFormat::app_open) {
        AppOpenLoaded done = ad->app_open_done;
        // A failed app-open advert is erased before done runs, so the callback gets the empty
        // handle and no record is left for anyone to destroy.
        if (fails)
            ads_.erase(
                std::find_if(ads_.begin(), ads_.end(), [id](const Ad& a) { return a.id == id; }));
        if (done)
            done(fails ? AdHandle{} : AdHandle{id}, fails ? error : std::string{});
        return;
    }
    const DisplayAdEvents events = ad->events;
    if (fails) {
        if (events.failed_to_load)
            events.failed_to_load(error);
    } else if (events.loaded) {
        events.loaded(unit);
    }
}

void DisplayAds::close(std::uint32_t id) {
    Ad* ad = find(AdHandle{id});
    // A close has an effect only while the advert is still up, so the closed event is raised once
    // per showing.
    if (!ad || !ad->on_screen)
        return;
    ad->on_screen = false;
    note(std::string(ad_format_name(ad->format)) + " closed " + ad->unit);
    const std::string unit = ad->unit;
    const auto closed = ad->events.closed;
    if (closed)
        closed(unit);
}

void DisplayAds::schedule(Due d) {
    // Kept in time order (equal times in the order asked), so a frame takes a prefix.
    due_.insert(std::upper_bound(due_.begin(), due_.end(), d,
                                 [](const Due& a, const Due& b) { return a.at < b.at; }),
                d);
}

void DisplayAds::frame_update(Scene& scene, float) {
    const double now = time_.unscaled_time_precise();
    std::size_t n = 0;
    // The small tolerance absorbs rounding in the sums of times: an entry due at 10.5 still runs
    // when now is short of it by 1e-10.
    while (n < due_.size() && due_[n].at <= now + 1e-9)
        ++n;
    if (n == 0)
        return;
    // Handlers may schedule more; take what is due first.
    ready_.assign(due_.begin(), due_.begin() + static_cast<std::ptrdiff_t>(n));
    // Removed before any handler runs, so what handlers schedule goes into due_ without disturbing
    // the loop over ready_; even with load_seconds at 0, a load asked for in a handler waits for
    // the next update.
    due_.erase(due_.begin(), due_.begin() + static_cast<std::ptrdiff_t>(n));
    for (const Due& d : ready_) {
        if (d.what == Due::What::answer_load)
            answer_load(scene, d.ad);
        else
            close(d.ad);
    }
}

} // namespace hc
