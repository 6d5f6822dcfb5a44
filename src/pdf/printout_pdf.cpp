/*
 * Turns a printer stream into a PDF drawn with cairo. Feed passes bytes to the printer model,
 * which calls back into DrawPage for each page it completes; the first such page creates the
 * Document, whose cairo surface sends its output through Write to the caller's sink. Finish
 * flushes the model, which may give one more page, and then completes the PDF. A non-empty error_
 * is the shared stop signal: Fail sets it and drops the Document, and from then on Feed, Finish
 * and DrawPage do no more work.
 */
#include "pdf/printout_pdf.hpp"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <array>
#include <cctype>
#include <utility>

#include "platform/cp437.hpp"

namespace kv {

namespace {

constexpr double kPointsPerInch = 72;
// 7.2 points, so the 80 columns take 576 points; at 12 points a line the 66 lines take 792.
constexpr double kColumnPitch = kPointsPerInch / 10;  // 10 characters an inch
constexpr double kLinePitch = kPointsPerInch / 6;     // 6 lines an inch
// The baseline within a line's sixth of an inch: capitals stand on it with
// room above, descenders reach just into the next line as on paper.
constexpr double kBaseline = kLinePitch * 0.78;

struct PaperSize {
  Paper paper;
  std::string_view name;
  double width, height;  // points
};
// Names must be lower case here, because PaperNamed lowers only its argument. The first entry is
// also what SizeOf falls back on.
constexpr PaperSize kPapers[] = {
    {Paper::kLetter, "letter", 8.5 * kPointsPerInch, 11 * kPointsPerInch},
    {Paper::kA4, "a4", 595.276, 841.89},  // 210 by 297 mm
};

const PaperSize& SizeOf(Paper paper) {
  for (const PaperSize& size : kPapers)
    if (size.paper == paper) return size;
  return kPapers[0];
}

constexpr const char* kFamily = "DejaVu Sans Mono";

// The face of each face bit pattern: regular, bold, italic, bold italic.
struct FaceWanted {
  const char* name;
  int weight;
  int slant;
};
// Indexed directly by a strike's face bits, so the order is fixed: bold is 1, italic is 2, and
// both together are 3.
constexpr FaceWanted kFaces[kFaceCount] = {
    {"regular", FC_WEIGHT_REGULAR, FC_SLANT_ROMAN},
    {"bold", FC_WEIGHT_BOLD, FC_SLANT_ROMAN},
    {"oblique", FC_WEIGHT_REGULAR, FC_SLANT_OBLIQUE},
    {"bold oblique", FC_WEIGHT_BOLD, FC_SLANT_OBLIQUE},
};

// The font file of one face of DejaVu Sans Mono, as fontconfig finds it;
// nullptr when fontconfig offers some other font instead.
FcPattern* MatchFace(const FaceWanted& wanted) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return nullptr;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily));
  FcPatternAddInteger(pattern, FC_WEIGHT, wanted.weight);
  FcPatternAddInteger(pattern, FC_SLANT, wanted.slant);
  // fontconfig expects both substitutions to be applied to a pattern before it is matched.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // The match is the nearest font there is, not necessarily the one asked for, so the family,
  // weight and slant of the result are compared below.
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return nullptr;
  FcChar8* family = nullptr;
  int weight = 0, slant = 0;
  const bool same_family = FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                           std::string_view(reinterpret_cast<const char*>(family)) == kFamily;
  const bool bold = FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
                    weight >= FC_WEIGHT_BOLD;
  const bool sloped =
      FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch && slant != FC_SLANT_ROMAN;
  // Weight and slant are compared only as bold or not and sloped or not, so an italic passes for
  // an oblique.
  if (!same_family || bold != (wanted.weight >= FC_WEIGHT_BOLD) ||
      sloped != (wanted.slant != FC_SLANT_ROMAN)) {
    FcPatternDestroy(match);
    return nullptr;
  }
  // The caller owns the pattern and must destroy it.
  return match;
}

// With an identity matrix the size is in points on the PDF surface. Failure shows in the font's
// status, which LoadFonts checks; the caller owns the result.
cairo_scaled_font_t* ScaledFont(cairo_font_face_t* face, double size) {
  cairo_matrix_t font_matrix, ctm;
  cairo_matrix_init_scale(&font_matrix, size, size);
  cairo_matrix_init_identity(&ctm);
  cairo_font_options_t* options = cairo_font_options_create();
  // Outlines as designed: no advance widths rounded to a screen's pixels.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_scaled_font_t* font = cairo_scaled_font_create(face, &font_matrix, &ctm, options);
  cairo_font_options_destroy(options);
  return font;
}

// Continuation bytes have the form 10xxxxxx; any other byte starts a character, so counting these
// counts characters.
bool IsUtf8Lead(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

}  // namespace

std::optional<Paper> PaperNamed(std::string_view name) {
  for (const PaperSize& size : kPapers) {
    if (name.size() != size.name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size(); ++i)
      same = same && std::tolower(static_cast<unsigned char>(name[i])) == size.name[i];
    if (same) return size.paper;
  }
  return std::nullopt;
}

std::string_view PaperName(Paper paper) { return SizeOf(paper).name; }

// The cairo PDF surface and the four faces, for one document.
class PrintoutPdf::Document {
 public:
  explicit Document(Sink* sink) : sink_(sink) {}
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  ~Document() {
    // An unfinished document is given up: its last bytes go nowhere.
    abandoned_ = true;
    // Destroying a surface that is still open finishes it and so calls Write, which is why the
    // flag has to be set before this.
    if (cr_ != nullptr) cairo_destroy(cr_);
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
    for (cairo_scaled_font_t* font : fonts_)
      if (font != nullptr) cairo_scaled_font_destroy(font);
  }

  static std::unique_ptr<Document> Make(const PrintoutSettings& settings, Sink* sink,
                                        std::string* error) {
    auto doc = std::make_unique<Document>(sink);
    // Fonts come first, so a missing font fails before there is a surface that could write
    // anything.
    if (!doc->LoadFonts(error)) return nullptr;
    const PaperSize& paper = SizeOf(settings.paper);
    // Centres the printed area. Letter gives (612 - 576) / 2 = 18 points at the left and 0 at the
    // top; A4 gives about 9.6 and 24.9.
    doc->left_ = (paper.width - kPaperColumns * kColumnPitch) / 2;
    doc->top_ = (paper.height - kPaperLines * kLinePitch) / 2;
    // cairo keeps the raw pointer as the closure for Write, so the Document must stay at one
    // address; handing on the unique_ptr does not move it.
    doc->surface_ =
        cairo_pdf_surface_create_for_stream(&Document::Write, doc.get(), paper.width, paper.height);
    if (!settings.title.empty())
      cairo_pdf_surface_set_metadata(doc->surface_, CAIRO_PDF_METADATA_TITLE,
                                     settings.title.c_str());
    if (!settings.creator.empty())
      cairo_pdf_surface_set_metadata(doc->surface_, CAIRO_PDF_METADATA_CREATOR,
                                     settings.creator.c_str());
    doc->cr_ = cairo_create(doc->surface_);
    if (!doc->Sound(error)) return nullptr;
    return doc;
  }

  bool DrawPage(const PrintedPage& page, std::string* error) {
    for (int line = 0; line < kPaperLines; ++line)
      for (int level = 0; level < kStrikesPerCell; ++level) DrawLine(page, line, level);
    // Errors stick to a cairo context, so the one check after the page also catches a failure in
    // an earlier drawing call on it.
    cairo_show_page(cr_);
    return Sound(error);
  }

  bool Finish(std::string* error) {
    // Finishing sends the rest of the PDF through Write, so the sink can still refuse bytes here.
    cairo_surface_finish(surface_);
    return Sound(error);
  }

 private:
  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
    auto* doc = static_cast<Document*>(closure);
    if (doc->abandoned_) return CAIRO_STATUS_SUCCESS;
    // Once the sink has refused bytes it is not called again, so it never gets a later piece after
    // a gap.
    if (doc->write_failed_ ||
        !(*doc->sink_)(std::string_view(reinterpret_cast<const char*>(data), length))) {
      doc->write_failed_ = true;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
  }

  bool LoadFonts(std::string* error) {
    // Face 0 has to be loaded first: it sets size_, which the other faces reuse.
    for (int face = 0; face < kFaceCount; ++face) {
      FcPattern* match = MatchFace(kFaces[face]);
      if (match == nullptr) {
        *error = std::string("the font ") + kFamily + " (" + kFaces[face].name +
                 ") is not installed (Debian: fonts-dejavu-core)";
        return false;
      }
      cairo_font_face_t* font_face = cairo_ft_font_face_create_for_pattern(match);
      FcPatternDestroy(match);
      if (face == 0) {
        // The size that gives the faces' common advance 10 characters an inch.
        cairo_scaled_font_t* unit = ScaledFont(font_face, 1);
        cairo_text_extents_t extents;
        cairo_scaled_font_text_extents(unit, "0", &extents);
        cairo_scaled_font_destroy(unit);
        // At size 1 an advance of 0.6 would give 7.2 / 0.6 = 12 points. Without a usable advance
        // size_ keeps its default.
        if (extents.x_advance > 0) size_ = kColumnPitch / extents.x_advance;
      }
      // Stored before its status is checked, so the destructor also releases a font that failed.
      fonts_[face] = ScaledFont(font_face, size_);
      cairo_font_face_destroy(font_face);
      if (cairo_scaled_font_status(fonts_[face]) != CAIRO_STATUS_SUCCESS) {
        *error =
            std::string("the font ") + kFamily + " (" + kFaces[face].name +
            ") cannot be used: " + cairo_status_to_string(cairo_scaled_font_status(fonts_[face]));
        return false;
      }
    }
    return true;
  }

  bool Sound(std::string* error) {
    cairo_status_t status = cairo_surface_status(surface_);
    if (status == CAIRO_STATUS_SUCCESS && cr_ != nullptr) status = cairo_status(cr_);
    if (status == CAIRO_STATUS_SUCCESS) return true;
    *error = write_failed_ ? "the PDF could not be written" : cairo_status_to_string(status);
    return false;
  }

  // The strikes of one level of a line, in runs of one face; blanks at the
  // ends of a run are not drawn.
  void DrawLine(const PrintedPage& page, int line, int level) {
    const auto& cells = page.cells[line];
    int column = 0;
    while (column < kPaperColumns) {
      const Strike first = cells[column][level];
      // Code 0 means nothing was struck and ends a run, while a struck blank stays inside it and
      // so keeps the space between words in the text.
      if (first.code == 0) {
        ++column;
        continue;
      }
      int start = column;
      while (column < kPaperColumns && cells[column][level].code != 0 &&
             cells[column][level].face == first.face)
        ++column;
      // Trims the run to [start, end): blank, blank, A, B, blank from column 0 becomes 2 to 4. A
      // run of blanks alone ends up empty and is skipped.
      int end = column;
      while (start < end && cells[start][level].code == ' ') ++start;
      while (end > start && cells[end - 1][level].code == ' ') --end;
      if (start < end) DrawRun(cells, line, level, start, end, first.face);
    }
  }

  void DrawRun(const std::array<PrinterCell, kPaperColumns>& cells, int line, int level, int start,
               int end, uint8_t face) {
    std::string text;
    for (int column = start; column < end; ++column)
      AppendUtf8(text, Cp437ToUnicode(cells[column][level].code));
    const double x = left_ + start * kColumnPitch;
    const double y = top_ + line * kLinePitch + kBaseline;
    cairo_scaled_font_t* font = fonts_[face];
    cairo_glyph_t* glyphs = nullptr;
    int glyph_count = 0;
    cairo_text_cluster_t* clusters = nullptr;
    int cluster_count = 0;
    cairo_text_cluster_flags_t flags{};
    if (cairo_scaled_font_text_to_glyphs(font, x, y, text.data(), static_cast<int>(text.size()),
                                         &glyphs, &glyph_count, &clusters, &cluster_count,
                                         &flags) != CAIRO_STATUS_SUCCESS)
      return;
    // Each character on its own column, whatever the font's advance.
    int glyph = 0;
    size_t byte = 0;
    int column = start;
    // A cluster ties some glyphs to some bytes of text. Its glyphs all go on the current column,
    // which then moves on by the characters in the cluster, so a character of three bytes still
    // takes one column.
    for (int c = 0; c < cluster_count; ++c) {
      for (int g = 0; g < clusters[c].num_glyphs && glyph < glyph_count; ++g, ++glyph) {
        glyphs[glyph].x = left_ + column * kColumnPitch;
        glyphs[glyph].y = y;
      }
      for (int b = 0; b < clusters[c].num_bytes && byte < text.size(); ++b, ++byte)
        if (IsUtf8Lead(text[byte])) ++column;
    }
    cairo_set_scaled_font(cr_, font);
    // Passing the text and clusters along with the glyphs is what lets a viewer search and copy
    // the page.
    cairo_show_text_glyphs(cr_, text.data(), static_cast<int>(text.size()), glyphs, glyph_count,
                           clusters, cluster_count, flags);
    cairo_glyph_free(glyphs);
    cairo_text_cluster_free(clusters);
  }

  // Not owned: points to PrintoutPdf's sink_, which is declared before document_ and therefore
  // outlives it.
  Sink* sink_;
  bool write_failed_ = false;
  bool abandoned_ = false;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  std::array<cairo_scaled_font_t*, kFaceCount> fonts_{};
  double size_ = 12;
  double left_ = 0, top_ = 0;
};

// The model is given settings_.codes because the parameter has already been moved from. Its
// callback holds this, so the object must not be copied or moved.
PrintoutPdf::PrintoutPdf(PrintoutSettings settings, Sink sink)
    : settings_(std::move(settings)),
      sink_(std::move(sink)),
      model_(settings_.codes, [this](const PrintedPage& page) { DrawPage(page); }) {}

// Defined here because the unique_ptr needs the complete Document type to delete it.
PrintoutPdf::~PrintoutPdf() = default;

bool PrintoutPdf::Feed(std::string_view bytes) {
  if (!error_.empty() || finished_) return false;
  model_.Feed(bytes);
  return error_.empty();
}

bool PrintoutPdf::Finish() {
  if (!error_.empty() || finished_) return false;
  // Set before the work, so a second call returns false even after a success.
  finished_ = true;
  model_.Finish();
  if (!error_.empty()) return false;
  if (document_ == nullptr) return true;  // no page: nothing written
  std::string why;
  if (!document_->Finish(&why)) {
    Fail(why);
    return false;
  }
  document_.reset();
  return true;
}

void PrintoutPdf::DrawPage(const PrintedPage& page) {
  // One Feed can complete several pages, and the model goes on handing them over after a failure.
  if (!error_.empty()) return;
  // The model counts a page before handing it over, so with a limit of 3 the third page is drawn
  // and the fourth fails.
  if (model_.pages() > settings_.page_limit) {
    Fail("it gives more than " + std::to_string(settings_.page_limit) + " pages");
    return;
  }
  std::string why;
  if (document_ == nullptr) {
    document_ = Document::Make(settings_, &sink_, &why);
    if (document_ == nullptr) {
      Fail(why);
      return;
    }
  }
  if (!document_->DrawPage(page, &why)) Fail(why);
}

// The message doubles as the failure flag, so it must not be empty. Dropping the Document discards
// whatever cairo still holds.
void PrintoutPdf::Fail(std::string why) {
  error_ = std::move(why);
  document_.reset();
}

}  // namespace kv
