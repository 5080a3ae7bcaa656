// The internal calls of VaravEngine.WWW and VaravEngine.Caching. A managed WWW holds one reference
// to its native request in its first field; the field is cleared before that reference goes.
#include "Classes/Bindings/ShellBindings.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "Platform/HostKit/RunLoop.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/IAudio.h"
#include "Runtime/Core/Threads/ThreadUtility.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedClassUtility.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Streaming/AssetBundle.h"
#include "Runtime/Streaming/AssetCacheRegistry.h"
#include "Runtime/Streaming/CacheFolder.h"
#include "Runtime/Streaming/CacheInfoFile.h"
#include "Runtime/Streaming/WWW.h"
#include "Runtime/Streaming/WWWCached.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
// The first text goes into the exception raised for a disposed request; the second is logged, and
// the script then gets null or no change.
const char* const kDisposedMessage = "WWW class has already been disposed.";
const char* const kCachedDataMessage = "WWWCached data can only be accessed using the assetBundle property!";

// kManagedCacheIndex is looked up in the class table by Caching_get_index, and kWWWTextureClassID
// is the class asked for when a script hands in a texture, so both numbers must agree with the
// tables they refer to.
enum
{
    kTextureAwakeMode = 4,
    kManagedCacheIndex = 91,
    kWWWTextureClassID = 28
};

// Shared by every read and write of the native pointer below, so the name must match the managed
// field.
BindingHelpers::NativePointerField gHandleField("m_Ptr");

// Gives the address of the field, not its value, for the two callers that write it: Store and
// WWW_DestroyWWW. Null when there is no slot to write to.
WWW** HandleSlot(MonoObject* self)
{
    return gHandleField.Slot<WWW>(self);
}

// Reads the field without raising; null means that the request was destroyed or that none was
// stored.
WWW* RequestOf(MonoObject* self)
{
    return gHandleField.Get<WWW>(self);
}

// (D): a disposed request raises.
VARAV_RAISES_MANAGED_EXCEPTION WWW& RequestOrRaise(MonoObject* self)
{
    WWW* request = RequestOf(self);
    // The return below relies on the raise not coming back, since it dereferences the pointer
    // without another test.
    if (request == nullptr)
        ::RaiseNullReferenceException("%s", kDisposedMessage);
    return *request;
}

// (C): a download through the bundle cache hands out nothing but its bundle.
bool RefusesDataAccess(WWW& request, int line)
{
    // Callers return straight after a true answer, because the error is already logged here.
    // `line` is just the number passed on to the log.
    if (request.GetKind() != kWWWCachedDownload)
        return false;
    LogMessage(kCachedDataMessage, 0, "", line, kLogModeError);
    return true;
}

// Takes over the caller's reference to `request`. With no field to hold it the reference is
// released at once, as nobody else would give it back. The field should be empty on entry, since
// an earlier pointer is overwritten and not released. A null request leaves the field null, so
// later calls on the object raise the disposed message.
void Store(MonoObject* self, WWW* request)
{
    if (WWW** slot = HandleSlot(self))
        *slot = request;
    else if (request != nullptr)
        request->Release();
}

// Gives back the reference that Store placed in the object. A second call, or one on an object
// whose request could not be made, finds a null field and returns, so an explicit dispose followed
// by the finaliser releases once.
VARAV_RAISES_MANAGED_EXCEPTION void WWW_DestroyWWW(MonoObject* self, ManagedBool cancel)
{
    WWW** slot = self != nullptr ? HandleSlot(self) : nullptr;
    WWW* request = slot != nullptr ? *slot : nullptr;
    if (request == nullptr)
        return;
    *slot = nullptr;
    // Cancelling comes ahead of both ways of releasing, while this reference still keeps the
    // request alive.
    if (BoolFromManaged(cancel))
        request->Cancel();
    // The finaliser thread only gives its reference back to the main thread, which owns the
    // request's connection.
    if (!CurrentThread::IsMainThread())
    {
        // The lambda holds the bare pointer and with it the reference, so nothing here may touch
        // the request after this line. It does not capture `self`, which may be collected before
        // the main thread runs it.
        HostRunLoop::PerformOnMainThread([request] { request->Release(); });
        return;
    }
    request->Release();
}

// A request refused before anything was sent: done at once, with no data and an error.
class RefusedWWW : public WWW
{
public:
    // `m_Error` is inherited, so it is set in the body and not in the initialiser list.
    RefusedWWW(const std::string& url, const std::string& error) : WWW(false, 0, 0), m_URL(url) { m_Error = error; }

    // With no data and a size of zero, WWW_get_bytes gives an empty array and WWW_GetTexture the
    // placeholder image; neither needs a special case for a refused request.
    const uint8_t* GetData() override { return nullptr; }
    const uint8_t* GetPartialData() override { return nullptr; }
    size_t GetSize() override { return 0; }
    size_t GetPartialSize() override { return 0; }
    int64_t GetDownloadFigure() override { return 0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    // There is no connection to stop, so destroying the object with or without cancelling comes to
    // the same thing.
    void Cancel() override {}
    // Full progress lets a script that polls until 1 finish its loop and go on to read the error.
    float GetProgress() override { return 1.0f; }
    float GetUploadProgress() override { return 1.0f; }
    // The pointer stays good as long as the request does; WWW_get_error copies it into a managed
    // string at once.
    const char* GetError() override { return m_Error.c_str(); }
    const char* GetUrl() override { return m_URL.c_str(); }
    // Answers false and logs the reason each time it is asked, so a reader that checks first
    // reports the refusal by itself.
    bool CanUseData() override
    {
        ErrorString(std::string("You are trying to load data from a www stream which had the following error when "
                                "downloading.\n") +
                    m_Error);
        return false;
    }
    // Returns at once and agrees with CheckDone below: waiting for a reply that was never asked
    // for would not end.
    void WaitUntilDone() override {}
    bool CheckDone() override { return true; }

private:
    // Own copy of the address, because GetUrl hands out a pointer into it.
    std::string m_URL;
};

// Read from the managed text itself: its UTF-8 copy would end at a NUL and so hide it.
// An HTTP token: the characters a header name may hold.
bool IsHeaderName(MonoString* name)
{
    // A null name counts as empty, and an empty name is refused.
    const int length = name != nullptr ? mono_string_length(name) : 0;
    if (length == 0)
        return false;
    const mono_unichar2* chars = mono_string_chars(name);
    for (int i = 0; i < length; ++i)
    {
        const mono_unichar2 c = chars[i];
        // Zero is tested by itself because strchr also finds the terminating NUL and would accept
        // it. The upper limit comes before isalnum, whose argument must fit an unsigned char. For
        // example "X-Id" passes, while "X Id" fails at the space.
        if (c == 0 || c > 0x7E || (!std::isalnum(int(c)) && std::strchr("!#$%&'*+-.^_`|~", int(c)) == nullptr))
            return false;
    }
    return true;
}

// Null and empty text hold neither, so a header may have an empty value. For the text "a",
// carriage return, line feed, "b" the loop stops at index 1.
bool HoldsLineBreakOrNul(MonoString* text)
{
    const int length = text != nullptr ? mono_string_length(text) : 0;
    const mono_unichar2* chars = length > 0 ? mono_string_chars(text) : nullptr;
    for (int i = 0; i < length; ++i)
    {
        if (chars[i] == '\r' || chars[i] == '\n' || chars[i] == 0)
            return true;
    }
    return false;
}

// `headers` is a flat array of name, value, name, value. Every pair is checked before the request
// is created, so one bad pair means that nothing is sent, however many good ones came before it.
VARAV_RAISES_MANAGED_EXCEPTION void WWW_InitWWW(MonoObject* self, MonoString* url, MonoArray* postData, MonoArray* headers)
{
    WWWHeaders table;
    const uintptr_t count = ManagedArrayLengthOrZero(headers);
    // Comparing i + 1 leaves out a last name without a value: with 5 elements the pairs start at 0
    // and 2, and element 4 is ignored. It also holds for an empty array, where count - 1 would
    // wrap round to a huge unsigned number.
    for (uintptr_t i = 0; i + 1 < count; i += 2)
    {
        MonoString* name = ManagedArrayGetString(headers, i);
        MonoString* value = ManagedArrayGetString(headers, i + 1);
        // A line break in a header would end it and start lines of the script's own choosing.
        if (!IsHeaderName(name) || HoldsLineBreakOrNul(value))
        {
            // The script still gets a working object: it is done, and its error says why. The new
            // request's reference passes to Store.
            Store(self, new RefusedWWW(BindingHelpers::ToUTF8(url), "Request refused: a header name is not a token, or a "
                                                                   "header holds a line break or NUL."));
            return;
        }
        // A name given twice keeps the later value.
        table[BindingHelpers::ToUTF8(name)] = BindingHelpers::ToUTF8(value);
    }
    const uint8_t* bytes = nullptr;
    // A length of -1 with null bytes stands for no post data, which keeps it apart from an empty
    // array, whose length is 0. WWW_GetURL passes the same pair.
    int length = -1;
    if (postData != nullptr)
    {
        length = int(ManagedArrayLength(postData));
        // The element size is 1 because the array holds bytes; the pointer leads into the managed
        // array itself, not to a copy.
        bytes = reinterpret_cast<const uint8_t*>(ManagedArrayElementAddress(postData, 0, 1));
    }
    // The result may be null, as WWW_GetURL also allows for; Store accepts that.
    Store(self, CreateWWWRequest(BindingHelpers::ToUTF8(url), bytes, length, table, false, 0, 0));
}

// A constant answer that looks at no state, so a script may ask at any time.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean WWW_enforceWebSecurityRestrictions()
{
    return false;
}

VARAV_RAISES_MANAGED_EXCEPTION MonoString* WWW_get_responseHeadersString(MonoObject* self)
{
    WWW& request = RequestOrRaise(self);
    const std::string text = request.GetResponseHeaders();
    return BindingHelpers::NewString(text.c_str());
}

// Makes a managed copy, so the script's array outlives the request. Size 0 gives an empty array,
// not null. A size without bytes leaves the zeros that the runtime fills a new array with.
MonoArray* NewByteArray(const uint8_t* bytes, size_t size)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_byte_class(), size);
    if (size > 0 && bytes != nullptr)
        std::memcpy(ManagedArrayElementAddress(array, 0, 1), bytes, size);
    return array;
}

// Null means that the access was refused; an empty array means not finished or no data.
VARAV_RAISES_MANAGED_EXCEPTION MonoArray* WWW_get_bytes(MonoObject* self)
{
    WWW& request = RequestOrRaise(self);
    if (RefusesDataAccess(request, 140))
        return nullptr;
    if (!request.CheckDone())
        return NewByteArray(nullptr, 0);
    // The size is asked for only when there is data, so the copy does not read from a null
    // pointer.
    const uint8_t* data = request.GetData();
    return NewByteArray(data, data != nullptr ? request.GetSize() : 0);
}

// Zero until the request is done. There is no refusal here, so a cached download answers too.
VARAV_RAISES_MANAGED_EXCEPTION int WWW_get_size(MonoObject* self)
{
    WWW& request = RequestOrRaise(self);
    return request.CheckDone() ? int(request.GetSize()) : 0;
}

VARAV_RAISES_MANAGED_EXCEPTION MonoString* WWW_get_error(MonoObject* self)
{
    WWW& request = RequestOrRaise(self);
    const char* error = request.GetError();
    // No error is null and not an empty string, so scripts can test for null.
    return error != nullptr ? BindingHelpers::NewString(error) : nullptr;
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* WWW_GetTexture(MonoObject* self, ManagedBool markNonReadable)
{
    WWW& request = RequestOrRaise(self);
    // Refused before a texture is allocated, so there is nothing to give back.
    if (RefusesDataAccess(request, 200))
        return nullptr;
    // Each call makes a new texture; a script that calls twice owns two.
    Texture2D* texture = Texture2D::Allocate(kTextureAwakeMode, kMemTexture);
    if (texture == nullptr)
        return nullptr;
    // Without finished data the texture holds the placeholder image.
    if (request.CheckDone() && request.GetData() != nullptr)
        texture->LoadImage(request.GetData(), request.GetSize(), false, BoolFromManaged(markNonReadable));
    else
        texture->LoadImage(nullptr, 0, false, BoolFromManaged(markNonReadable));
    return ToMonoObject(GetOrCreateManagedWrapper(texture));
}

VARAV_RAISES_MANAGED_EXCEPTION void WWW_LoadImageIntoTexture(MonoObject* self, MonoObject* managedTexture)
{
    WWW& request = RequestOrRaise(self);
    if (RefusesDataAccess(request, 278))
        return;
    // An unfinished request leaves the script's texture as it was, whereas WWW_GetTexture fills
    // its new texture with the placeholder.
    if (!request.CheckDone())
        return;
    // The cast relies on the class ID to keep objects of other classes out. A null result, such as
    // for a missing texture, is raised below.
    Texture2D* texture = static_cast<Texture2D*>(GetEngineObjectOfManagedObject(managedTexture, kWWWTextureClassID));
    if (texture == nullptr)
        ::RaiseNullReferenceException("");
    // The format is read before loading, so the choice rests on what the texture was when the
    // script passed it in: format 11 asks for compression, format 5 does not.
    const int format = int(texture->GetTextureFormat());
    const bool compress = format == 10 || format == 11 || format == 12;
    // Null data goes in with size 0, the same pair that WWW_GetTexture uses when it has no data.
    texture->LoadImage(request.GetData(), request.GetData() != nullptr ? request.GetSize() : 0, compress, false);
}

// A clip that could not be made becomes a null reference in the script, without an exception.
MonoObject* ManagedClip(AudioClip* clip)
{
    return clip != nullptr ? ToMonoObject(GetOrCreateManagedWrapper(clip)) : nullptr;
}

// Without an audio module a request makes no clip and says nothing.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* WWW_GetAudioClip(MonoObject* self, ManagedBool threeD, ManagedBool stream, int audioType)
{
    // Looked up ahead of the request, so without audio even a disposed object gets null and no
    // exception.
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return nullptr;
    WWW& request = RequestOrRaise(self);
    if (RefusesDataAccess(request, 235))
        return nullptr;
    // There is no CheckDone here: the audio module receives the request whether or not it has
    // finished.
    return ManagedClip(audio->CreateAudioClipFromWWW(request, BoolFromManaged(threeD), BoolFromManaged(stream), audioType));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* WWW_get_oggVorbis(MonoObject* self)
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return nullptr;
    if (audio->IsFormatSupported("ogg"))
    {
        LogMessage("Streaming of 'ogg' on this platform is not supported", 0, "", 377, kLogModeError);
        return nullptr;
    }
    WWW& request = RequestOrRaise(self);
    if (RefusesDataAccess(request, 383))
        return nullptr;
    // Unlike WWW_GetAudioClip, this call needs the whole download and gives null before that.
    if (!request.CheckDone())
        return nullptr;
    return ManagedClip(audio->CreateAudioClipOGGFromWWW(request));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean WWW_get_isDone(MonoObject* self)
{
    return RequestOrRaise(self).IsDone();
}

// Works without a managed WWW object: the request lives and ends inside this call, and its one
// reference is given back here. A request that could not be made, is not done or has no data gives
// an empty string, not null.
VARAV_RAISES_MANAGED_EXCEPTION MonoString* WWW_GetURL(MonoString* url)
{
    WWW* request = CreateWWWRequest(BindingHelpers::ToUTF8(url), nullptr, -1, WWWHeaders(), false, 0, 0);
    if (request == nullptr)
        return BindingHelpers::NewString("");
    std::string text;
    // The text is copied out before the release below, because the data belongs to the request.
    if (request->CheckDone() && request->GetData() != nullptr)
        text.assign(reinterpret_cast<const char*>(request->GetData()), request->GetSize());
    request->Release();
    return BindingHelpers::NewString(text.c_str());
}

VARAV_RAISES_MANAGED_EXCEPTION float WWW_get_progress(MonoObject* self)
{
    return RequestOrRaise(self).GetProgress();
}

VARAV_RAISES_MANAGED_EXCEPTION float WWW_get_uploadProgress(MonoObject* self)
{
    return RequestOrRaise(self).GetUploadProgress();
}

VARAV_RAISES_MANAGED_EXCEPTION int WWW_get_bytesDownloaded(MonoObject* self)
{
    // The same GetSize figure as WWW_get_size, but not held at zero until the request is done.
    return int(RequestOrRaise(self).GetSize());
}

// Loads nothing: a finished request just writes a line to the log, and an unfinished one does
// nothing.
VARAV_RAISES_MANAGED_EXCEPTION void WWW_LoadVaravWeb(MonoObject* self)
{
    WWW& request = RequestOrRaise(self);
    if (!request.CheckDone())
        return;
    LogMessage(FormatString("Requested loading varav web file %s. This will only be loaded in the web player.",
                            request.GetUrl()),
               0, "", 362, kLogModeLog);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoString* WWW_get_url(MonoObject* self)
{
    return BindingHelpers::NewString(RequestOrRaise(self).GetUrl());
}

// Does not call RefusesDataAccess, because the bundle is the one thing that a cached download
// hands out. Null when the request has no bundle.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* WWW_get_assetBundle(MonoObject* self)
{
    AssetBundle* bundle = RequestOrRaise(self).GetAssetBundle();
    return bundle != nullptr ? ToMonoObject(GetOrCreateManagedWrapper(bundle)) : nullptr;
}

VARAV_RAISES_MANAGED_EXCEPTION int WWW_get_threadPriority(MonoObject* self)
{
    return RequestOrRaise(self).GetThreadPriority();
}

VARAV_RAISES_MANAGED_EXCEPTION void WWW_set_threadPriority(MonoObject* self, int priority)
{
    RequestOrRaise(self).SetThreadPriority(priority);
}

// The constructor for cached downloads. It builds the WWWCached directly and not through
// CreateWWWRequest, so it takes neither headers nor post data, and Store receives the first
// reference.
VARAV_RAISES_MANAGED_EXCEPTION void WWW_ctor(MonoObject* self, MonoString* url, int version, uint32_t crc)
{
    const std::string text = BindingHelpers::ToUTF8(url);
    Store(self, new WWWCached(text.c_str(), version, crc));
}

// VaravEngine.Caching over the bundle cache.
MonoBoolean Caching_CleanCache()
{
    AssetCacheRegistry& registry = GetAssetCacheRegistry();
    // The result is kept until after the index is discarded. The index goes even when cleaning
    // reports failure, since part of the folder may have been removed by then.
    const bool cleaned = registry.GetCurrentCache().CleanCache();
    registry.DiscardCacheIndex();
    return cleaned;
}

// The name is joined onto the cache root, so only the plain name of a folder that is there is
// taken: no separator, no "." or "..", no NUL (which the UTF-8 copy would cut the name at).
bool NamesACacheFolder(MonoString* name)
{
    // A null name is treated as empty and refused, so the characters are not fetched for it.
    const int length = name != nullptr ? mono_string_length(name) : 0;
    if (length == 0)
        return false;
    const mono_unichar2* chars = mono_string_chars(name);
    for (int i = 0; i < length; ++i)
    {
        if (chars[i] == '/' || chars[i] == '\\' || chars[i] == 0)
            return false;
    }
    const std::string text = BindingHelpers::ToUTF8(name);
    const std::string root = CacheRootPath();
    // Neither "." nor ".." holds a separator, so the loop above lets them through; joined on, they
    // would name the root itself and its parent. An empty root leaves nothing to join onto.
    if (text == "." || text == ".." || root.empty())
        return false;
    struct stat status;
    // lstat does not follow a symbolic link, so a link to a folder elsewhere is reported as a link
    // and refused. A name that does not exist makes lstat fail and is refused as well.
    return lstat(JoinPath(root, text).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// False covers both a refused name and a cleaning that failed. The name must be checked first,
// because Init and CleanCache then work on whatever folder it names.
MonoBoolean Caching_CleanNamedCache(MonoString* name)
{
    if (!NamesACacheFolder(name))
        return false;
    CacheFolder folder;
    folder.Init(BindingHelpers::ToUTF8(name), false);
    const bool cleaned = folder.CleanCache();
    // The index may still list what was just removed, so it is dropped whatever the result.
    GetAssetCacheRegistry().DiscardCacheIndex();
    return cleaned;
}

MonoBoolean Caching_DeleteFromCache(MonoString*)
{
    return false;
}

int Caching_GetVersionFromCache(MonoString*)
{
    // The same answer for every argument; the cache is not consulted.
    return -1;
}

MonoBoolean Caching_IsVersionCached(MonoString* url, int version)
{
    return GetAssetCacheRegistry().IsVersionCached(BindingHelpers::ToUTF8(url), version);
}

MonoBoolean Caching_MarkAsUsed(MonoString* url, int version)
{
    return GetAssetCacheRegistry().MarkAsUsed(BindingHelpers::ToUTF8(url), version);
}

// The managed CacheIndex: name, bytes used, expiry time.
struct ManagedCacheIndex
{
    // Elements are written in place through this struct, so the order and width of its fields must
    // match the managed type. With 8-byte pointers the fields lie at offsets 0, 8 and 12, and an
    // element takes 16 bytes.
    MonoString* name;
    int32_t bytesUsed;
    int32_t expires;
};

// Gives an array with one element for each folder in the index, empty when there are none, or null
// when the managed class is not found.
MonoArray* Caching_get_index()
{
    const auto& folders = GetAssetCacheRegistry().GetCacheIndex();
    MonoClass* klass = GetMonoManager().GetClassTable().GetClass(kManagedCacheIndex);
    if (klass == nullptr)
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), klass, folders.size());
    // The stride is asked of the runtime and not taken from sizeof, so that it is the one the
    // array was laid out with. The call needs the array class of rank 1, not the element class.
    const int size = mono_array_element_size(mono_array_class_get(klass, 1));
    for (size_t i = 0; i < folders.size(); ++i)
    {
        // With a stride of 16, element 2 starts 32 bytes after the first.
        ManagedCacheIndex* element = reinterpret_cast<ManagedCacheIndex*>(ManagedArrayElementAddress(array, i, size));
        // A reference stored into a managed array goes through the write barrier, as a collector
        // that tracks such stores could otherwise miss the string. The two integers below need
        // none.
        mono_gc_wbarrier_generic_store(&element->name, reinterpret_cast<MonoObject*>(BindingHelpers::NewString(folders[i]->GetName().c_str())));
        element->bytesUsed = int32_t(folders[i]->GetOccupied());
        element->expires = folders[i]->GetExpiryTime();
    }
    return array;
}

int64_t Caching_get_spaceFree()
{
    return GetAssetCacheRegistry().GetSpaceFree();
}

// Keeps the low 32 bits of the free space: 5368709120 bytes comes back as 1073741824, and
// 3221225472 as -1073741824. Caching_get_spaceFree gives the full figure.
int32_t Caching_get_spaceAvailable()
{
    return int32_t(uint32_t(uint64_t(Caching_get_spaceFree())));
}

int64_t Caching_get_maximumAvailableDiskSpace()
{
    return int64_t(GetAssetCacheRegistry().GetMaximumAvailableDiskSpace());
}

void Caching_set_maximumAvailableDiskSpace(int64_t bytes)
{
    // Negative values become 0 before the change to unsigned; otherwise -1 would turn into
    // 18446744073709551615, the largest possible limit.
    GetAssetCacheRegistry().SetMaximumAvailableDiskSpace(uint64_t(bytes < 0 ? 0 : bytes));
}

int64_t Caching_get_spaceOccupied()
{
    return int64_t(GetAssetCacheRegistry().GetSpaceOccupied());
}

// Cuts down the occupied space in the same way as Caching_get_spaceAvailable; the full figure is
// in Caching_get_spaceOccupied.
int32_t Caching_get_spaceUsed()
{
    return int32_t(uint32_t(uint64_t(Caching_get_spaceOccupied())));
}

int Caching_get_expirationDelay()
{
    return GetAssetCacheRegistry().GetExpirationDelay();
}

void Caching_set_expirationDelay(int seconds)
{
    // Written to the current cache, while the getter above asks the registry.
    GetAssetCacheRegistry().GetCurrentCache().SetExpirationDelay(seconds);
}

MonoBoolean Caching_get_enabled()
{
    return GetAssetCacheRegistry().IsEnabled();
}

void Caching_set_enabled(ManagedBool enabled)
{
    GetAssetCacheRegistry().SetEnabled(BoolFromManaged(enabled));
}

MonoBoolean Caching_get_ready()
{
    return GetAssetCacheRegistry().IsReady();
}

void Caching_SetNoBackupFlag(MonoString* url, int version)
{
    GetAssetCacheRegistry().SetNoBackupFlag(BindingHelpers::ToUTF8(url), version);
}

void Caching_ResetNoBackupFlag(MonoString* url, int version)
{
    GetAssetCacheRegistry().ResetNoBackupFlag(BindingHelpers::ToUTF8(url), version);
}

// Fits the coroutine code's hook, which passes the request as an untyped pointer; it must have
// started as a WWW pointer for this cast to hold. `record` and its `release` function are handed
// on together, untouched.
void WaitForWWWFromCoroutine(void* request, void (*continuation)(Object*, void*), Object* behaviour, void* record,
                             void (*release)(void*))
{
    ScheduleCoroutineWWWWait(static_cast<WWW*>(request), continuation, behaviour, record, release);
}
}

void RegisterWWWBindings()
{
    // A coroutine that yields a request waits for it from the moment scripts can make one.
    SetCoroutineRequestWait(&WaitForWWWFromCoroutine);
    // The text before the colons is the managed class with its namespace, and the text after them
    // is the method. It must match the managed declaration exactly, or the runtime will not find
    // the function when a script calls it.
    BindingHelpers::Register("VaravEngine.WWW::DestroyWWW", &WWW_DestroyWWW);
    BindingHelpers::Register("VaravEngine.WWW::InitWWW", &WWW_InitWWW);
    BindingHelpers::Register("VaravEngine.WWW::enforceWebSecurityRestrictions", &WWW_enforceWebSecurityRestrictions);
    BindingHelpers::Register("VaravEngine.WWW::get_responseHeadersString", &WWW_get_responseHeadersString);
    BindingHelpers::Register("VaravEngine.WWW::get_bytes", &WWW_get_bytes);
    BindingHelpers::Register("VaravEngine.WWW::get_size", &WWW_get_size);
    BindingHelpers::Register("VaravEngine.WWW::get_error", &WWW_get_error);
    BindingHelpers::Register("VaravEngine.WWW::GetTexture", &WWW_GetTexture);
    BindingHelpers::Register("VaravEngine.WWW::GetAudioClip", &WWW_GetAudioClip);
    BindingHelpers::Register("VaravEngine.WWW::LoadImageIntoTexture", &WWW_LoadImageIntoTexture);
    BindingHelpers::Register("VaravEngine.WWW::get_isDone", &WWW_get_isDone);
    BindingHelpers::Register("VaravEngine.WWW::GetURL", &WWW_GetURL);
    BindingHelpers::Register("VaravEngine.WWW::get_progress", &WWW_get_progress);
    BindingHelpers::Register("VaravEngine.WWW::get_uploadProgress", &WWW_get_uploadProgress);
    BindingHelpers::Register("VaravEngine.WWW::get_bytesDownloaded", &WWW_get_bytesDownloaded);
    BindingHelpers::Register("VaravEngine.WWW::LoadVaravWeb", &WWW_LoadVaravWeb);
    BindingHelpers::Register("VaravEngine.WWW::get_oggVorbis", &WWW_get_oggVorbis);
    BindingHelpers::Register("VaravEngine.WWW::get_url", &WWW_get_url);
    BindingHelpers::Register("VaravEngine.WWW::get_assetBundle", &WWW_get_assetBundle);
    BindingHelpers::Register("VaravEngine.WWW::get_threadPriority", &WWW_get_threadPriority);
    BindingHelpers::Register("VaravEngine.WWW::set_threadPriority", &WWW_set_threadPriority);
    // The runtime's own name for an instance constructor, so creating the object from a script
    // runs WWW_ctor directly.
    BindingHelpers::Register("VaravEngine.WWW::.ctor", &WWW_ctor);
}

// These functions take no `self`: they work on the one registry that GetAssetCacheRegistry
// returns, so a change made through one call is seen by the others.
void RegisterCachingBindings()
{
    BindingHelpers::Register("VaravEngine.Caching::CleanCache", &Caching_CleanCache);
    BindingHelpers::Register("VaravEngine.Caching::CleanNamedCache", &Caching_CleanNamedCache);
    BindingHelpers::Register("VaravEngine.Caching::DeleteFromCache", &Caching_DeleteFromCache);
    BindingHelpers::Register("VaravEngine.Caching::GetVersionFromCache", &Caching_GetVersionFromCache);
    BindingHelpers::Register("VaravEngine.Caching::IsVersionCached", &Caching_IsVersionCached);
    BindingHelpers::Register("VaravEngine.Caching::MarkAsUsed", &Caching_MarkAsUsed);
    BindingHelpers::Register("VaravEngine.Caching::get_index", &Caching_get_index);
    BindingHelpers::Register("VaravEngine.Caching::get_spaceFree", &Caching_get_spaceFree);
    BindingHelpers::Register("VaravEngine.Caching::get_spaceAvailable", &Caching_get_spaceAvailable);
    BindingHelpers::Register("VaravEngine.Caching::get_maximumAvailableDiskSpace", &Caching_get_maximumAvailableDiskSpace);
    BindingHelpers::Register("VaravEngine.Caching::set_maximumAvailableDiskSpace", &Caching_set_maximumAvailableDiskSpace);
    BindingHelpers::Register("VaravEngine.Caching::get_spaceOccupied", &Caching_get_spaceOccupied);
    BindingHelpers::Register("VaravEngine.Caching::get_spaceUsed", &Caching_get_spaceUsed);
    BindingHelpers::Register("VaravEngine.Caching::get_expirationDelay", &Caching_get_expirationDelay);
    BindingHelpers::Register("VaravEngine.Caching::set_expirationDelay", &Caching_set_expirationDelay);
    BindingHelpers::Register("VaravEngine.Caching::get_enabled", &Caching_get_enabled);
    BindingHelpers::Register("VaravEngine.Caching::set_enabled", &Caching_set_enabled);
    BindingHelpers::Register("VaravEngine.Caching::get_ready", &Caching_get_ready);
    BindingHelpers::Register("VaravEngine.Caching::SetNoBackupFlag", &Caching_SetNoBackupFlag);
    BindingHelpers::Register("VaravEngine.Caching::ResetNoBackupFlag", &Caching_ResetNoBackupFlag);
}
