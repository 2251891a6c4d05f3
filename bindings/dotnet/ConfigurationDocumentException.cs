// The configuration library refused a document.
namespace Autocut
{
    /// <summary>The document given to Diff or Apply is not one (not JSON, an unknown
    /// field, a value out of range); nothing was sent. The message is the
    /// library's: the field as a path and the reason.</summary>
    public sealed class ConfigurationDocumentException : AutocutException
    {
        internal ConfigurationDocumentException(string operation, string message)
            : base(operation, ResultCode.ErrDocument, message, null, null)
        {
        }
    }
}
