#include "editors/help/documentation.h"

#include <algorithm>
#include <functional>

#include "core/exception.h"
#include "core/formatter.h"
#include "core/string_map.h"
#include "core/translation.h"
#include "graphics/bitmap.h"
#include "gui_core/caption_button.h"
#include "gui_core/control.h"
#include "gui_core/window_system.h"
#include "gui_core/windows.h"
#include "io/file.h"
#include "io/file_name.h"
#include "io/file_stream.h"
#include "io/module.h"
#include "io/xml_item.h"
#include "io/xml_iterators.h"
#include "stml/stml.h"

namespace {

constexpr RString kImagesFolder = "images"_s;
constexpr RString kControlsFolder = "controls"_s;
/// Beside the pictures, the record of those that a run saved for one page: the page's name and this.
constexpr RString kPictureRecordSuffix = "_pictures.xml"_s;
constexpr RString kPictureItem = "picture"_s;
constexpr RString kIconTag = "<img icon"_s;
constexpr RString kIntroInclude = "C:/GENDOC_INTRO.txt"_s;
constexpr RString kNumberedInclude = "C:/GENDOC_{0}.txt"_s;
constexpr RString kOutroInclude = "C:/GENDOC_OUTRO.txt"_s;
constexpr int32_t kNumberedIncludes = 9;
/// A framed control or help section smaller than this in both directions is documented as a plain control.
constexpr int32_t kSectionPictureSize = 8;

/// The text between the first "<name>" and the first "</name>", or nothing.
RString ExtractName(const RString& help) {
    const int32_t opening = help.FindNoCase("<name>"_s);
    if (opening < 0) return {};
    const int32_t start = opening + "<name>"_s.GetLength();
    const int32_t end = help.FindNoCase("</name>"_s);
    return end < start ? RString() : help.Mid(start, end - start);
}

/// Replaces each icon tag up to its ">" with what `replacement` makes, and returns whether there was one. An icon tag
/// that never closes stays as it is.
bool ReplaceIconTags(RString& text, const std::function<RString()>& replacement) {
    bool replaced = false;
    for (int32_t from = 0;;) {
        const int32_t start = text.FindNoCase(kIconTag, from);
        if (start < 0) break;
        const int32_t end = text.Find(u'>', start);
        if (end < 0) break;
        const RString inserted = replacement();
        text.Delete(start, end - start + 1);
        text.Insert(start, inserted);
        from = start + inserted.GetLength();
        replaced = true;
    }
    return replaced;
}

RString ImageTag(const RString& folder, const RString& picture, const char* attributes = "") {
    if (picture.IsEmpty()) return {};
    return "<img src=\"" + folder + picture + "\"" + attributes + " />";
}

bool IsFramed(const RControl& control) {
    const RControlType type = control.GetControlType();
    return type == RControlType::Window || type == RControlType::Panel || type == RControlType::Control;
}

bool IsMainWindowPart(const RControl& control) {
    return control.GetTopWindow().GetWindowState().GetOwner() == nullptr;
}

/// One run of the generator: the page, the window's image and the catalogue of the kinds of control met so far.
class DocumentationWriter {
public:
    DocumentationWriter(RStream& out, const RBitmap& windowImage, RString picturesFolder)
        : Out(out), Image(windowImage), Folder(std::move(picturesFolder)) {}

    /// The sections of the control and, depth first, of its visible children.
    void Write(RControl& control) {
        RXmlItem help("help"_s);
        control.BuildHelp(help);
        WriteSection(control, help.GetAttribute("info"_s));
        if (control.GetCaptionType() != RCaptionType::None) {
            for (const auto& button : control.GetSpecialCaptionButtons()) WriteCaptionButton(control, *button);
        }
        if (IsMainWindowPart(control)) AddToCatalogue(control, help);
        const std::vector<RControl*>& children = control.GetChildren();
        for (size_t i = 0; i < children.size(); ++i) {
            RControl& child = *children[i];
            if (child.IsVisible() && !child.HasFlag(RControlFlag::CaptionPart)) Write(child);
        }
    }

    /// Bucket by bucket, as the catalogue keeps them.
    void WriteCatalogue() {
        Catalogue.ForEach([this](const RString&, const RString& entry) {
            Out.WriteLine(entry);
            Out.WriteLine({});
            Out.WriteLine({});
        });
    }

    /// The pictures that this run saved, by their paths inside the pictures folder.
    const RStringList& GetPictures() const { return Pictures; }

private:
    RString Picture(const RControl& control) {
        return Keep(RDocumentation::SaveDocumentationPicture(control, Image, Folder));
    }

    RString Keep(RString picture, const RString& subfolder = {}) {
        if (!picture.IsEmpty()) Pictures.Add(subfolder.IsEmpty() ? picture : subfolder + u'/' + picture);
        return picture;
    }

    RString TitleOf(const RControl& control, const RString& help) const {
        if (control.HasFlag(RControlFlag::EditorWindow)) return RWindows::Get().GetModule().GetName();
        RString title = ExtractName(help);
        if (title.IsEmpty() && control.GetControlType() == RControlType::Window) title = control.GetId();
        return title;
    }

    void WriteSection(const RControl& control, RString help) {
        if (help.IsEmpty() && !IsFramed(control)) return;
        RString title = TitleOf(control, help);
        if (help.IsEmpty() && title.IsEmpty()) return;
        RSTML::ToHTML(help);
        const bool iconInTitle = ReplaceIconTags(title, [&] { return ImageTag("images/"_s, Picture(control)); });
        ReplaceIconTags(help, [] { return "the"_s; });

        RString section;
        const RSize size = control.GetSize();
        if ((IsFramed(control) || control.HasFlag(RControlFlag::HelpSection)) &&
            std::max(size.Width, size.Height) >= kSectionPictureSize) {
            const RString heading = control.GetControlType() == RControlType::Window ? "h1"_s : "h2"_s;
            section = "\n\n<" + heading + u'>' + title + "</" + heading + ">\n";
            if (const RString image = ImageTag("images/"_s, Picture(control), " align=\"center\""); !image.IsEmpty()) {
                section += image + u'\n';
            }
        } else if (iconInTitle) {
            section = "\n\n<h3>" + title + "</h3>";
        } else {
            section = "\n\n<h3>"_s;
            if (const RString image = ImageTag("images/"_s, Picture(control)); !image.IsEmpty()) {
                section += image + u'\n';
            }
            section += title + "</h3>";
        }
        if (!help.IsEmpty()) section += "\n<p>\n" + help + "\n</p>";
        Out.WriteString(section);
    }

    void WriteCaptionButton(const RControl& control, const RCaptionButton& button) {
        RString help = button.GetHelp();
        if (!button.Visible || help.IsEmpty()) return;
        RString title = ExtractName(help);
        if (title.IsEmpty()) return;
        const auto picture = [&] {
            return ImageTag("images/"_s,
                            Keep(RDocumentation::SaveCaptionButtonPicture(control, button, Image, Folder)));
        };
        RSTML::ToHTML(help);
        const bool iconInTitle = ReplaceIconTags(title, picture);
        ReplaceIconTags(help, [] { return "the"_s; });
        RString section;
        if (iconInTitle) {
            section = "\n<h3>" + title + "</h3>\n";
        } else {
            section = "\n\n<h3>"_s;
            if (const RString image = picture(); !image.IsEmpty()) section += image + u'\n';
            section += title + "</h3>";
        }
        // Converting again changes nothing; the page has always been written so.
        RSTML::ToHTML(help);
        section += "\n<p>\n" + help + "\n</p>";
        Out.WriteString(section);
    }

    void AddToCatalogue(const RControl& control, const RXmlItem& help) {
        const RString name = help.GetAttribute("controlname"_s);
        if (name.IsEmpty() || Catalogue.Contains(name)) return;
        const RString folder = RFileName::Combine(Folder, kControlsFolder);
        RFile::CreatePath(folder);
        RString entry = "<h2>" + name + "</h2>\n\n";
        const RString picture = Keep(RDocumentation::SaveDocumentationPicture(control, Image, folder), kControlsFolder);
        if (const RString image = ImageTag("images/controls/"_s, picture, " align=\"center\""); !image.IsEmpty()) {
            entry += image + "\n\n";
        }
        entry += "<div class=\"controltypeinfo\">" + help.GetAttribute("control"_s) + "</div>\n\n<ul>";
        for (RXmlItemIterator<const RXmlItem> items(help, "controlitem"_s); const RXmlItem* item = items.Next();) {
            entry += "<li>" + item->GetText() + "</li>\n";
        }
        entry += "</ul>"_s;
        RSTML::ToHTML(entry);
        Catalogue.Insert(name, entry);
    }

    RStream& Out;
    const RBitmap& Image;
    RString Folder;
    RStringHashMap<RString> Catalogue;
    RStringList Pictures;
};

/// Where a run notes the pictures it saved for the page, so that the next run for that page can remove them.
RString PictureRecordPath(const RString& pictures, const RString& page) {
    const RString directory = RFileName::GetDirectory(page);
    const RString name = directory.IsEmpty() ? page : page.Mid(directory.GetLength() + 1);
    return RFileName::Combine(pictures, RFileName::StripExtension(name) + kPictureRecordSuffix);
}

/// Only a picture's name, or "controls/" and a picture's name: whatever else the record says deletes nothing.
bool IsRecordedPictureName(const RString& name) {
    RString file = name;
    if (file.StartsWith(kControlsFolder + u'/')) file = file.Mid(kControlsFolder.GetLength() + 1);
    return file.EndsWithNoCase(".png"_s) && !file.Contains(u'/') && !file.Contains(u'\\') && !file.Contains(u':');
}

/// Removes the pictures that the last run for this page saved and noted. A record that cannot be read removes nothing.
void RemoveRecordedPictures(const RString& pictures, const RString& record) {
    if (!RFile::Exists(record)) return;
    RXmlItem list;
    try {
        if (!list.LoadFromFile(record)) return;
    } catch (const RException&) {
        return;
    }
    for (RXmlItemIterator<const RXmlItem> items(list, kPictureItem); const RXmlItem* item = items.Next();) {
        const RString& name = item->GetText();
        if (!IsRecordedPictureName(name)) continue;
        const RString path = RFileName::Combine(pictures, name);
        if (RFile::Exists(path) && !RFile::IsDirectory(path)) RFile::Delete(path);
    }
}

/// Empties the folder, or removes a file of its name, and makes the folder anew.
void EmptyFolder(const RString& folder) {
    if (RFile::Exists(folder)) RFile::ForEachFile(folder, RFile::DeleteEntry);
    RFile::CreatePath(folder);
}

void WritePictureRecord(const RString& record, const RStringList& written) {
    RXmlItem list("pictures"_s);
    for (const RString& name : written) list.AddSubItem(kPictureItem).SetText(name);
    list.SaveToFile(record);
}

void WritePageStart(RStream& out, const RModule& module) {
    out.WriteLine("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"_s);
    out.WriteLine("<?xml version=\"1.0\" encoding=\"utf-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">"_s);
    out.WriteLine("<head>"_s);
    out.WriteLine("<title>" + module.GetName() + "</title>");
    // The page's look comes from that part: a link to a style sheet beside the page would name a file that nobody
    // writes.
    out.WriteLine(module.LoadDocumentation("DTAGS"_s));
    out.WriteLine("</head>"_s);
    out.WriteLine("<body>"_s);
}

void WriteIncludes(RStream& out, const RModule& module) {
    for (const RString& include : module.GetDocumentationIncludes()) RFile::CopyToStream(include, out);
    for (int32_t i = 1; i <= kNumberedIncludes; ++i) RFile::CopyToStream(RFormat(kNumberedInclude, i), out);
}

void WriteControlSpecification(RStream& out, DocumentationWriter& writer) {
    for (int32_t i = 0; i < 4; ++i) out.WriteLine({});
    out.WriteLine("<br /><h1>Control specification</h1><br />"_s);
    out.WriteLine({});
    out.WriteLine(RTranslate(
        "<p>Here we will discuss the general properties of all application controls. As a most important rule you "
        "should note, that you can always use any question mark button or F1 key with mouse cursor at a specified "
        "control to get detailed information about what it does and how to use it. If the F1 key does not work, it is "
        "possible that some other application is using it, so please try holding Ctrl, Alt, Shift or any "
        "combination.</p>"));
    writer.WriteCatalogue();
}

}  // namespace

void RDocumentation::GenerateDocumentation(RControl& control, const RString& path, RManualFolder folder) {
    const RModule& module = RWindows::Get().GetModule();
    // A path with both separators would put the pictures beside its last backslash.
    const RString page = RFile::NormalizePath(path);
    RStdFileStream out(page, RFileMode::Create);
    const RString pictures = RFileName::Combine(RFileName::GetDirectory(page), kImagesFolder);
    const RString record = PictureRecordPath(pictures, page);
    if (folder == RManualFolder::Own) {
        EmptyFolder(pictures);
    } else {
        RemoveRecordedPictures(pictures, record);
        RFile::CreatePath(pictures);
    }

    RBitmap image;
    RControl& window = control.GetTopWindow();
    if (window.HasNativeWindow()) RWindows::Get().GetWindowSystem().CaptureWindowImage(window, image);

    WritePageStart(out, module);
    RFile::CopyToStream(kIntroInclude, out);
    out.WriteLine(module.LoadDocumentation("DBEGIN"_s));
    if (control.HasFlag(RControlFlag::EditorWindow)) out.WriteLine(module.LoadDocumentation("DBEGINMAIN"_s));

    DocumentationWriter writer(out, image, pictures);
    writer.Write(control);
    WriteIncludes(out, module);
    if (IsMainWindowPart(control)) WriteControlSpecification(out, writer);

    out.WriteLine(module.LoadDocumentation("DEND"_s));
    RFile::CopyToStream(kOutroInclude, out);
    out.WriteLine("</body>"_s);
    out.Close();
    WritePictureRecord(record, writer.GetPictures());
}
