// bugsling_bake: rasterises SVG pictures into the PNG files the game draws.
//   bugsling_bake --from DIR --to DIR [--jobs N]
// Every FROM/a/b.svg becomes TO/a/b.png at the picture's own size: the root element's width and
// height (plain numbers or px), else its view box. A PNG newer than its SVG is left as it is, so a
// build redoes only what changed. In each folder it writes, a PNG that no SVG stands for any more is
// removed. Pictures are rasterised on several threads; the exit status is 1 when one of them fails.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Job {
    fs::path svg, png;
};

// One side of the picture's size in pixels, 0 when the SVG leaves it to the view box.
double sideOf(const RsvgLength& length) {
    return length.unit == RSVG_UNIT_PX ? length.length : 0.0;
}

// Writes the PNG; answers "" or why it could not.
std::string bake(const Job& job) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(job.svg.c_str(), &error);
    if (!handle) {
        std::string why = error ? error->message : "cannot be read";
        if (error)
            g_error_free(error);
        return why;
    }
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasBox = FALSE;
    RsvgLength width{}, height{};
    RsvgRectangle box{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height, &hasBox, &box);
    double w = hasWidth ? sideOf(width) : 0.0, h = hasHeight ? sideOf(height) : 0.0;
    if (w <= 0 && hasBox)
        w = box.width;
    if (h <= 0 && hasBox)
        h = box.height;
    const int pw = static_cast<int>(std::lround(w)), ph = static_cast<int>(std::lround(h));
    if (pw <= 0 || ph <= 0 || pw > 16384 || ph > 16384) {
        g_object_unref(handle);
        return "gives no size in pixels";
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, static_cast<double>(pw), static_cast<double>(ph)};
    std::string why;
    if (!rsvg_handle_render_document(handle, cr, &viewport, &error)) {
        why = error ? error->message : "cannot be drawn";
        if (error)
            g_error_free(error);
    }
    cairo_destroy(cr);
    g_object_unref(handle);
    if (why.empty()) {
        // Written beside, then renamed: a build stopped halfway leaves no half picture that looks new.
        std::error_code ec;
        fs::create_directories(job.png.parent_path(), ec);
        const fs::path part = job.png.string() + ".part";
        if (cairo_surface_write_to_png(surface, part.c_str()) != CAIRO_STATUS_SUCCESS) {
            why = "cannot write " + part.string();
        } else {
            fs::rename(part, job.png, ec);
            if (ec)
                why = "cannot write " + job.png.string() + ": " + ec.message();
        }
        if (!why.empty())
            fs::remove(part, ec);
    }
    cairo_surface_destroy(surface);
    return why;
}

bool newer(const fs::path& a, const fs::path& b) {
    std::error_code ea, eb;
    const auto ta = fs::last_write_time(a, ea), tb = fs::last_write_time(b, eb);
    return !ea && !eb && ta >= tb;
}

int usage() {
    std::fprintf(stderr, "usage: bugsling_bake --from DIR --to DIR [--jobs N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    fs::path from, to;
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--from")
            from = argv[i + 1];
        else if (a == "--to")
            to = argv[i + 1];
        else if (a == "--jobs")
            jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[i + 1])));
        else
            return usage();
    }
    if (from.empty() || to.empty() || argc % 2 == 0)
        return usage();
    std::error_code ec;
    if (!fs::is_directory(from, ec)) {
        std::fprintf(stderr, "bake: %s is not a folder\n", from.c_str());
        return 1;
    }
    // The pictures each folder should hold, by folder relative to the roots.
    std::map<fs::path, std::set<std::string>> wanted;
    std::vector<Job> todo;
    for (auto it = fs::recursive_directory_iterator(from, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".svg")
            continue;
        const fs::path rel = fs::relative(it->path(), from);
        fs::path png = to / rel;
        png.replace_extension(".png");
        wanted[rel.parent_path()].insert(png.filename().string());
        if (!newer(png, it->path()))
            todo.push_back({it->path(), png});
    }
    if (ec) {
        std::fprintf(stderr, "bake: cannot list %s: %s\n", from.c_str(), ec.message().c_str());
        return 1;
    }
    for (const auto& [dir, names] : wanted) {
        std::error_code le;
        for (const auto& e : fs::directory_iterator(to / dir, le))
            if (e.path().extension() == ".png" && !names.count(e.path().filename().string()))
                fs::remove(e.path(), le);
    }
    std::sort(todo.begin(), todo.end(), [](const Job& a, const Job& b) { return a.svg < b.svg; });
    std::atomic<std::size_t> next{0};
    std::atomic<int> failed{0};
    std::mutex out;
    auto work = [&] {
        for (std::size_t i = next++; i < todo.size(); i = next++) {
            const std::string why = bake(todo[i]);
            if (why.empty())
                continue;
            ++failed;
            std::lock_guard lock(out);
            std::fprintf(stderr, "bake: %s %s\n", todo[i].svg.c_str(), why.c_str());
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < std::min<std::size_t>(jobs, todo.size()); ++t)
        threads.emplace_back(work);
    work();
    for (auto& t : threads)
        t.join();
    std::printf("bake: %zu of the pictures in %s baked into %s\n", todo.size() - failed, from.c_str(),
                to.c_str());
    return failed ? 1 : 0;
}
