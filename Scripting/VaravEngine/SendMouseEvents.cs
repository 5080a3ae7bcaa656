namespace VaravEngine
{
    // Turns the pointer into messages to the game objects under it, once a frame from the player
    // loop: channel 0 is the GUI layer, channel 1 the scene. Nothing is allocated per frame: the
    // records are values, the camera array changes only with the camera count, and the 2D query
    // writes into one kept array.
    internal class SendMouseEvents
    {
        struct MouseHitRecord
        {
            internal GameObject target;
            internal Camera camera;

            internal MouseHitRecord(GameObject target, Camera camera)
            {
                this.target = target;
                this.camera = camera;
            }

            // A destroyed target or camera counts as none.
            internal bool IsSet
            {
                get { return target != null && camera != null; }
            }

            internal bool Matches(MouseHitRecord other)
            {
                return target == other.target && camera == other.camera;
            }

            internal void SendMessage(string name)
            {
                target.SendMessage(name, null, SendMessageOptions.DontRequireReceiver);
            }
        }

        const int kGUIChannel = 0;
        const int kSceneChannel = 1;
        const int kIgnoreRaycastLayerBit = 1 << 2;

        const string kMouseDown = "OnMouseDown";
        const string kMouseUpAsButton = "OnMouseUpAsButton";
        const string kMouseUp = "OnMouseUp";
        const string kMouseDrag = "OnMouseDrag";
        const string kMouseOver = "OnMouseOver";
        const string kMouseExit = "OnMouseExit";
        const string kMouseEnter = "OnMouseEnter";

        static readonly MouseHitRecord[] m_LastHit = { new MouseHitRecord(), new MouseHitRecord() };
        static readonly MouseHitRecord[] m_MouseDownHit = { new MouseHitRecord(), new MouseHitRecord() };
        static readonly RaycastHit2D[] m_MouseRayHits2D = { new RaycastHit2D() };
        // Kept from frame to frame: while the GUI holds the mouse the last hits are sent again.
        static readonly MouseHitRecord[] m_CurrentHit = { new MouseHitRecord(), new MouseHitRecord() };
        static Camera[] m_Cameras;

        static void DoSendMouseEvents(int mouseUsed, int skipRTCameras)
        {
            Vector3 mousePosition = Input.mousePosition;
            int camerasCount = Camera.allCamerasCount;
            if (m_Cameras == null || m_Cameras.Length != camerasCount)
                m_Cameras = new Camera[camerasCount];
            Camera.GetAllCameras(m_Cameras);

            if (mouseUsed == 0)
                for (int i = 0; i < m_Cameras.Length; i++)
                    HitTest(m_Cameras[i], mousePosition, skipRTCameras != 0);

            SendEvents(kGUIChannel, m_CurrentHit[kGUIChannel]);
            SendEvents(kSceneChannel, m_CurrentHit[kSceneChannel]);
        }

        // The last camera in the array that hits decides; a later camera that paints its whole
        // background and misses hides what the earlier ones found.
        static void HitTest(Camera camera, Vector3 mousePosition, bool skipRTCameras)
        {
            if ((object)camera == null)
                return;
            if (skipRTCameras && camera.targetTexture != null)
                return;
            if (!camera.pixelRect.Contains(mousePosition))
                return;

            GUILayer layer = (GUILayer)camera.GetComponent(typeof(GUILayer));
            if (layer)
            {
                GUIElement element = layer.HitTest(mousePosition);
                m_CurrentHit[kGUIChannel] = element ? new MouseHitRecord(element.gameObject, camera) : new MouseHitRecord();
            }

            int eventMask = camera.eventMask;
            if (eventMask == 0)
                return;

            Ray ray = camera.ScreenPointToRay(mousePosition);
            float distance = camera.farClipPlane;
            int layerMask = camera.cullingMask & eventMask & ~kIgnoreRaycastLayerBit;

            if (distance > 0.0f)
            {
                RaycastHit hit;
                if (Physics.Raycast(ray, out hit, distance, layerMask))
                {
                    Rigidbody body = hit.rigidbody;
                    m_CurrentHit[kSceneChannel] = new MouseHitRecord(body ? body.gameObject : hit.collider.gameObject, camera);
                    return;
                }

                if (Physics2D.GetRayIntersectionNonAlloc(ray, m_MouseRayHits2D, distance, layerMask) == 1)
                {
                    Rigidbody2D body2D = m_MouseRayHits2D[0].rigidbody;
                    m_CurrentHit[kSceneChannel] =
                        new MouseHitRecord(body2D ? body2D.gameObject : m_MouseRayHits2D[0].collider.gameObject, camera);
                    return;
                }
            }

            CameraClearFlags clearFlags = camera.clearFlags;
            if (clearFlags == CameraClearFlags.Skybox || clearFlags == CameraClearFlags.SolidColor)
                m_CurrentHit[kSceneChannel] = new MouseHitRecord();
        }

        static void SendEvents(int i, MouseHitRecord hit)
        {
            bool mouseDownThisFrame = Input.GetMouseButtonDown(0);
            bool mousePressed = Input.GetMouseButton(0);

            if (mouseDownThisFrame)
            {
                if (hit.IsSet)
                {
                    m_MouseDownHit[i] = hit;
                    m_MouseDownHit[i].SendMessage(kMouseDown);
                }
            }
            else if (!mousePressed)
            {
                if (m_MouseDownHit[i].IsSet)
                {
                    if (hit.Matches(m_MouseDownHit[i]))
                        m_MouseDownHit[i].SendMessage(kMouseUpAsButton);
                    m_MouseDownHit[i].SendMessage(kMouseUp);
                    m_MouseDownHit[i] = new MouseHitRecord();
                }
            }
            else if (m_MouseDownHit[i].IsSet)
            {
                m_MouseDownHit[i].SendMessage(kMouseDrag);
            }

            if (hit.Matches(m_LastHit[i]))
            {
                if (hit.IsSet)
                    hit.SendMessage(kMouseOver);
            }
            else
            {
                if (m_LastHit[i].IsSet)
                    m_LastHit[i].SendMessage(kMouseExit);
                if (hit.IsSet)
                {
                    hit.SendMessage(kMouseEnter);
                    hit.SendMessage(kMouseOver);
                }
            }
            m_LastHit[i] = hit;
        }
    }
}
